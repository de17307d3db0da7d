#pragma once

#include <QtGlobal>
#include <vector>

// Sorting of fixed-size records lying one after another in memory.
namespace modSorts {

// Compares two records: above 0 when the first belongs after the second.
using RecordCompare = qint16 (*)(const void* first, const void* second);

// Shell sort in place (gaps 1, 4, 13, ...); not stable. Counts below 2 and record sizes
// below 1 leave the block as it is. The fifth argument is not used.
void ShellSortRecords(void* FirstRecord, qint32 Count, qint16 RecordSize, RecordCompare Compare,
                      qint32 Unused = 0);

// For records of one 8-byte floating-point value: 0 equal (or unordered), -1 first
// smaller, 1 first larger.
qint16 CompareDoubleRecords(const void* first, const void* second);
inline qint16 CompareDoubles(const void* first, const void* second) { return CompareDoubleRecords(first, second); }

// The one caller's case: doubles sorted ascending.
void ShellSortDoubles(std::vector<double>& values);

} // namespace modSorts

using modSorts::CompareDoubleRecords;
using modSorts::CompareDoubles;
using modSorts::ShellSortRecords;
