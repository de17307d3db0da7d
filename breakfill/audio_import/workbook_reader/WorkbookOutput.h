#pragma once

// What the workbook reader process and the program agree on. The reader writes, on stdout:
//   breakfill-workbook 1            the version line, always first
//   sheet <bytes>\n<name>\n         one per sheet, in the workbook's order ("sheets" command)
//   size <rows> <columns>           the sheet's grid ("sheet" command), then for each row with
//   row <r>                         cells, in ascending order, its cells in ascending columns:
//   int <c> <value>                 a whole number
//   num <c> <value>                 a number, C locale
//   text <c> <bytes>\n<text>\n      UTF-8 text
//   end                             nothing may follow
// and exits with one of the codes below. Anything else is a refusal.

namespace WorkbookOutput {

inline constexpr const char* kProgramName = "breakfill-workbook-reader";
inline constexpr const char* kVersionLine = "breakfill-workbook 1";

// The grid of an Excel 97-2003 sheet cannot be larger than this.
inline constexpr unsigned kMostRows = 65536;
inline constexpr unsigned kMostColumns = 256;
// Ten columns of two million rows, over all sheets.
inline constexpr unsigned long long kMostCells = 20'000'000;

enum ExitCode { Read = 0, Usage = 2, NotAWorkbook = 3, NoSuchSheet = 4, TooLarge = 5 };

} // namespace WorkbookOutput
