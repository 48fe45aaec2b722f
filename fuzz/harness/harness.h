// Fuzz harness shared by the libFuzzer targets (fuzz/fuzz_target.cpp) and
// the regression test (tests/fuzz/fuzz_regression_test.cpp): each input is turned
// into data files or host texts and driven through the exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xelfuzz {

// Marks the end of one file and the start of the next in a loader input.
inline constexpr char kSplit[] = "XELSPLIT";

// File names a current-format input is split into, in order.
const std::vector<std::string>& CurrentFileNames();
// File names a legacy input is split into, in order.
const std::vector<std::string>& LegacyFileNames();

// File names a side-table input is split into, in order (the set's own
// atlas files are laid out beside them).
const std::vector<std::string>& SideTableFileNames();

// The side tables of the small fixture set, each line ended by lineEnd, in
// the order of SideTableFileNames (the seeds of the side-table target).
std::vector<std::string> SmallSideTables(const std::string& lineEnd);

// The targets, by name: "current_loader", "legacy_loader",
// "personal_loader", "text_entry", "side_tables", "c_interface".
const std::vector<std::string>& TargetNames();

// Runs one input through the named target; unknown names do nothing.
// Always returns 0 (a finding shows as a crash or a sanitizer report).
int RunTarget(const std::string& target, const std::uint8_t* data, std::size_t size);

// Joins file contents into one loader input (the inverse of the split).
std::string JoinFiles(const std::vector<std::string>& files);

}  // namespace xelfuzz
