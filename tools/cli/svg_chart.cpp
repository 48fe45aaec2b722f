#include "cli/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/text_forms.h"
#include "cli/options.h"

namespace xelcli {
namespace {

// Geometry of the picture, in pixels.
constexpr double kWidth = 960, kHeight = 480;
constexpr double kLeft = 90, kRight = 760, kTop = 60, kBottom = 420;

struct Style {
  const char* colour;
  const char* label;
};

// One colour per clock type, far apart so that a glance tells them apart.
Style StyleOf(int kind) {
  switch (kind) {
    case 0: return {"#1f5fbf", "standard time"};
    case 1: return {"#e07b00", "daylight time"};
    case 2: return {"#c01818", "war time"};
    case 3: return {"#8a2be2", "double daylight time"};
    case 4: return {"#2e9e3e", "local mean time (LMT)"};
    case 5: return {"#d4b000", "half-hour daylight time"};
    default: return {"#808080", "other"};
  }
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Years since year 0 as a real number, for the horizontal axis.
double YearOf(UtcInstant t) {
  using namespace std::chrono;
  sys_days day = floor<days>(t);
  year_month_day ymd{day};
  sys_days start = sys_days{ymd.year() / January / 1};
  sys_days next = sys_days{(ymd.year() + years{1}) / January / 1};
  return static_cast<int>(ymd.year()) + duration<double>(t - start).count() / duration<double>(next - start).count();
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

std::string OffsetChartSvg(const Place& p, const ChangeHistory& h, int until) {
  // The steps: each row with a known offset, from its instant to the next.
  struct Step {
    double from, to;
    int offset, kind;
  };
  std::vector<Step> steps;
  double end = until + 1;
  double firstChange = end;
  for (const ChangeRow& r : h.rows) {
    if (r.utc) firstChange = std::min(firstChange, YearOf(*r.utc));
  }
  // Ten years of what came before the first change, on a whole decade.
  double start = firstChange < end ? std::floor(firstChange / 10.0) * 10.0 - 10.0 : end - 10.0;
  for (std::size_t i = 0; i < h.rows.size(); ++i) {
    const ChangeRow& r = h.rows[i];
    double from = r.utc ? YearOf(*r.utc) : start;
    double to = end;
    for (std::size_t k = i + 1; k < h.rows.size(); ++k) {
      if (h.rows[k].utc) {
        to = YearOf(*h.rows[k].utc);
        break;
      }
    }
    if (!r.offsetSeconds || to <= from || from >= end) continue;
    steps.push_back({std::max(from, start), std::min(to, end), *r.offsetSeconds, r.kind});
  }
  if (steps.empty()) throw NoAnswer("no offsets to draw for " + p.city);

  int lo = steps[0].offset, hi = steps[0].offset;
  for (const Step& s : steps) {
    lo = std::min(lo, s.offset);
    hi = std::max(hi, s.offset);
  }
  // Whole hours with at least half an hour of room above and below.
  int top = static_cast<int>(std::ceil((hi + 1800) / 3600.0));
  int bottom = static_cast<int>(std::floor((lo - 1800) / 3600.0));
  auto X = [&](double year) { return kLeft + (year - start) / (end - start) * (kRight - kLeft); };
  auto Y = [&](double seconds) {
    return kTop + (top * 3600.0 - seconds) / ((top - bottom) * 3600.0) * (kBottom - kTop);
  };

  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "<title>UTC offset of " << Escape(p.city + ", " + p.country) << "</title>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << kLeft << "\" y=\"30\" font-size=\"18\" font-weight=\"bold\">UTC offset of "
      << Escape(p.city + (p.county.empty() ? "" : ", " + p.county) + ", " + p.country) << ", "
      << static_cast<int>(start) << "\xE2\x80\x93" << until << "</text>\n";
  // The scale, for programs that read the picture back.
  svg << "<g id=\"plot\" data-left=\"" << kLeft << "\" data-right=\"" << kRight << "\" data-top=\"" << kTop
      << "\" data-bottom=\"" << kBottom << "\" data-year-start=\"" << start << "\" data-year-end=\"" << end
      << "\" data-hours-top=\"" << top << "\" data-hours-bottom=\"" << bottom << "\">\n";
  // Hour lines and their labels.
  int stepHours = (top - bottom) > 12 ? 2 : 1;
  for (int hr = bottom; hr <= top; hr += stepHours) {
    double y = Y(hr * 3600.0);
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << Num(y) << "\" x2=\"" << kRight << "\" y2=\"" << Num(y)
        << "\" stroke=\"#dddddd\"/>\n"
        << "<text x=\"" << kLeft - 8 << "\" y=\"" << Num(y + 4) << "\" text-anchor=\"end\">"
        << Escape(OffsetText(hr * 3600)) << "</text>\n";
  }
  // Year ticks on round numbers.
  double span = end - start;
  int tick = span > 200 ? 50 : span > 80 ? 20 : span > 30 ? 10 : span > 10 ? 5 : 1;
  for (int yr = static_cast<int>(std::ceil(start / tick) * tick); yr <= end; yr += tick) {
    double x = X(yr);
    svg << "<line x1=\"" << Num(x) << "\" y1=\"" << kTop << "\" x2=\"" << Num(x) << "\" y2=\"" << kBottom
        << "\" stroke=\"#eeeeee\"/>\n"
        << "<text x=\"" << Num(x) << "\" y=\"" << kBottom + 18 << "\" text-anchor=\"middle\">" << yr << "</text>\n";
  }
  svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << kRight - kLeft << "\" height=\""
      << kBottom - kTop << "\" fill=\"none\" stroke=\"#444444\"/>\n";
  // Risers first (thin, grey), then the steps over them.
  for (std::size_t i = 1; i < steps.size(); ++i) {
    double x = X(steps[i].from);
    svg << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(Y(steps[i - 1].offset)) << "\" x2=\"" << Num(x)
        << "\" y2=\"" << Num(Y(steps[i].offset)) << "\" stroke=\"#999999\" stroke-width=\"1\"/>\n";
  }
  std::map<int, bool> used;
  for (const Step& s : steps) {
    used[s.kind] = true;
    svg << "<line x1=\"" << Num(X(s.from)) << "\" y1=\"" << Num(Y(s.offset)) << "\" x2=\"" << Num(X(s.to))
        << "\" y2=\"" << Num(Y(s.offset)) << "\" stroke=\"" << StyleOf(s.kind).colour
        << "\" stroke-width=\"4\" stroke-linecap=\"butt\"><title>" << Escape(StyleOf(s.kind).label) << ", "
        << Escape(OffsetText(s.offset)) << "</title></line>\n";
    if (s.kind == 4) {
      svg << "<text x=\"" << Num(X(s.from) + 4) << "\" y=\"" << Num(Y(s.offset) - 8) << "\" fill=\""
          << StyleOf(4).colour << "\">LMT " << Escape(OffsetText(s.offset)) << "</text>\n";
    }
  }
  svg << "</g>\n";
  // The legend: the clock types the picture uses.
  double ly = kTop + 10;
  svg << "<g id=\"legend\">\n";
  for (const auto& [kind, yes] : used) {
    svg << "<rect x=\"" << kRight + 20 << "\" y=\"" << Num(ly) << "\" width=\"24\" height=\"12\" fill=\""
        << StyleOf(kind).colour << "\"/>\n"
        << "<text x=\"" << kRight + 52 << "\" y=\"" << Num(ly + 11) << "\">" << Escape(StyleOf(kind).label)
        << "</text>\n";
    ly += 22;
  }
  svg << "</g>\n<text x=\"" << (kLeft + kRight) / 2 << "\" y=\"" << kBottom + 44
      << "\" text-anchor=\"middle\" fill=\"#444444\">year (UTC)</text>\n</svg>\n";

  return svg.str();
}

void WriteOffsetChart(const std::string& path, const Place& p, const ChangeHistory& h, int until) {
  const std::string svg = OffsetChartSvg(p, h, until);
  std::ofstream out(path, std::ios::binary);
  out << svg;
  out.close();
  if (!out) throw UsageError("cannot write " + path);
}

}  // namespace xelcli
