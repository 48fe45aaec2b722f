// The page of xelatlas serve: every answer comes from the service's own
// endpoints; nothing is fetched from anywhere else.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  let current = null;   // the place shown: the /v1/find place object
  let others = [];      // the other places of its name
  let completion = true; // false once /v1/complete is found missing
  let world = null;     // the map's country outlines (GeoJSON)

  async function getJson(url) {
    const r = await fetch(url);
    let body = null;
    try { body = await r.json(); } catch (e) { body = null; }
    return { status: r.status, body };
  }
  const text = (el, s) => { el.textContent = s; };
  const degrees = (v, pos, neg) => Math.abs(v).toFixed(4) + "\u00b0" + (v >= 0 ? pos : neg);
  const label = (p) => [p.city, p.county, p.country].filter(Boolean).join(", ");

  // Completion as the text is typed, where the service offers it.
  let timer = 0;
  $("q").addEventListener("input", () => {
    if (!completion) return;
    clearTimeout(timer);
    timer = setTimeout(async () => {
      const q = $("q").value.trim();
      if (q.length < 2) return;
      const r = await getJson("/v1/complete?q=" + encodeURIComponent(q) + "&limit=10");
      if (r.status === 404 && !(r.body && r.body.matches)) { completion = false; return; }
      const list = $("completions");
      list.innerHTML = "";
      for (const m of (r.body && r.body.matches) || []) {
        const o = document.createElement("option");
        o.value = m.text || label(m);
        list.appendChild(o);
      }
    }, 150);
  });

  function choiceButton(p, onPick) {
    const li = document.createElement("li");
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label(p);
    b.addEventListener("click", () => onPick(p));
    li.appendChild(b);
    return li;
  }

  // A text with a comma is read by the atlas; a bare name lists every place
  // of that name to pick from.
  $("search").addEventListener("submit", async (ev) => {
    ev.preventDefault();
    const q = $("q").value.trim();
    text($("search-message"), "");
    $("choices").innerHTML = "";
    if (!q) return;
    if (q.includes(",")) return findText(q);
    const r = await getJson("/searchJSON?style=LONG&maxRows=40&name=" + encodeURIComponent(q));
    const found = (r.body && r.body.geonames) || [];
    if (found.length === 0) { text($("search-message"), "No place named \u201c" + q + "\u201d."); return; }
    if (found.length === 1) return showPlace(found[0].xelatlas);
    text($("search-message"), found.length + " places of that name: pick one.");
    for (const g of found) $("choices").appendChild(choiceButton(g.xelatlas, (p) => showPlace(p)));
  });

  async function findText(q) {
    const r = await getJson("/v1/find?q=" + encodeURIComponent(q));
    if (r.status !== 200) {
      let m = (r.body && r.body.error && r.body.error.message) || "Not found.";
      if (r.body && r.body.suggestions && r.body.suggestions.length) m += " Did you mean:";
      text($("search-message"), m);
      for (const s of (r.body && r.body.suggestions) || []) {
        const li = document.createElement("li");
        const b = document.createElement("button");
        b.type = "button"; b.textContent = s;
        b.addEventListener("click", () => { $("q").value = s; findText(s); });
        li.appendChild(b); $("choices").appendChild(li);
      }
      return;
    }
    // A guess (another reading of the text is close) says so, with why.
    const how = r.body.guess ? "A guess: " + r.body.readAs : r.body.reading;
    showPlace(r.body.place, how, r.body.alternatives);
  }

  const placeQuery = (p) => "entry=" + p.countryIndex + "&city=" + p.cityIndex;

  async function showPlace(p, reading, alternatives) {
    $("choices").innerHTML = "";
    text($("search-message"), "");
    if (alternatives === undefined) {
      const r = await getJson("/v1/find?q=" + encodeURIComponent(p.city + ", " + (p.county ? p.county + ", " : "") + p.countryAbbreviation));
      if (r.status === 200 && r.body.place.countryIndex === p.countryIndex && r.body.place.cityIndex === p.cityIndex) {
        reading = r.body.reading; alternatives = r.body.alternatives;
      } else {
        reading = "picked from the list"; alternatives = [];
      }
    }
    current = p; others = alternatives || [];
    $("card").hidden = false; $("moment").hidden = false;
    text($("place-name"), p.city);
    text($("place-county"), p.county || "\u2014");
    text($("place-country"), p.country + (p.countryCode ? " (" + p.countryCode + ")" : ""));
    text($("place-position"), degrees(p.latitude, "N", "S") + " " + degrees(p.longitude, "E", "W"));
    text($("place-zone"), (p.ianaZone ? p.ianaZone + "; " : "") + "atlas: " + p.zoneName + ", time table " + p.timeTableCode);
    text($("place-reading"), reading || "");
    $("others").innerHTML = "";
    $("others-box").hidden = others.length === 0;
    for (const o of others) $("others").appendChild(choiceButton(o, (q) => showPlace(q)));
    $("clock").innerHTML = "";
    showChart();
    drawMap();
    if ($("date").value) showClock();
  }

  function readingLine(r) {
    return r.clockTypeName + (r.abbreviation ? " (" + r.abbreviation + ")" : "") + ", " + r.utcOffset + " \u2192 " + r.utc;
  }

  async function showClock() {
    if (!current) return;
    const date = $("date").value.trim(), time = $("time").value.trim();
    const r = await getJson("/v1/time?" + placeQuery(current) + "&date=" + encodeURIComponent(date) +
                            (time ? "&time=" + encodeURIComponent(time) : ""));
    const box = $("clock");
    box.innerHTML = "";
    const add = (cls, s) => { const d = document.createElement("div"); d.className = cls; d.textContent = s; box.appendChild(d); return d; };
    if (r.status !== 200) { add("message", (r.body && r.body.error && r.body.error.message) || "No answer."); return; }
    const t = r.body, c = t.clock;
    add("big", c.clockTypeName + (c.abbreviation ? " (" + c.abbreviation + ")" : "") + ", " + c.utcOffset);
    add("utc", "UTC instant: " + c.utc + (time ? "" : " (time of day unknown: noon used)"));
    if (t.occurred === "twice") {
      add("twice", "This local time occurred twice (the clocks were set back). Earlier: " + readingLine(t.earlier) +
          ". Later: " + readingLine(t.later) + ". Shown: the " + t.reading + ".");
    } else if (t.occurred === "never") {
      add("twice", "This local time never occurred (the clocks were set forward). Read with the earlier offset: " +
          readingLine(t.earlier) + "; with the later: " + readingLine(t.later) + ". Shown: the " + t.reading + ".");
    }
    if (t.historyZone) {
      add("history-note", "The place then belonged to " + t.jurisdiction + ": the clock follows " + t.historyZone + ".");
    }
    if (t.dateWarning) add("message", t.dateWarning);
    add("certainty", t.certainty === "recorded" ? "Certainty: as the time-zone database records it."
                                                : "Certainty: " + t.certainty + " \u2014 " + t.certaintyReason);
    const year = parseInt(date.slice(0, 4), 10);
    if (year > 0) showChart(Math.max(year + 10, 1950));
  }
  $("when").addEventListener("submit", (ev) => { ev.preventDefault(); showClock(); });

  function showChart(until) {
    $("history").hidden = false;
    $("chart").src = "/v1/changes?format=svg&" + placeQuery(current) + (until ? "&until=" + Math.min(until, new Date().getFullYear()) : "");
  }

  async function drawMap() {
    if (typeof topojson === "undefined") { $("map-panel").hidden = true; return; }
    if (!world) {
      const r = await getJson("/assets/countries-110m.json");
      if (r.status !== 200) return;
      world = topojson.feature(r.body, r.body.objects.countries);
    }
    const svg = $("map"), ns = "http://www.w3.org/2000/svg";
    const x = (lon) => (lon + 180) * 2, y = (lat) => (90 - lat) * 2;
    svg.innerHTML = "";
    for (const f of world.features) {
      const polys = f.geometry ? (f.geometry.type === "Polygon" ? [f.geometry.coordinates] : f.geometry.coordinates) : [];
      let d = "";
      for (const poly of polys) for (const ring of poly) {
        // A ring that crosses the date line is broken there, not drawn across the map.
        d += ring.map((pt, i) => (i && Math.abs(pt[0] - ring[i - 1][0]) < 180 ? "L" : "M") +
                                 x(pt[0]).toFixed(1) + " " + y(pt[1]).toFixed(1)).join("");
      }
      const path = document.createElementNS(ns, "path");
      path.setAttribute("d", d);
      svg.appendChild(path);
    }
    const dot = (p, cls, r) => {
      const c = document.createElementNS(ns, "circle");
      c.setAttribute("cx", x(p.longitude)); c.setAttribute("cy", y(p.latitude)); c.setAttribute("r", r);
      c.setAttribute("class", cls);
      const t = document.createElementNS(ns, "title"); t.textContent = label(p); c.appendChild(t);
      svg.appendChild(c);
    };
    for (const o of others) dot(o, "other", 2.5);
    dot(current, "here", 4);
    $("map-panel").hidden = false;
  }
})();
