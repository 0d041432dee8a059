#pragma once

#include <cstddef>
#include <new>

namespace console_support {

// One heap record; run-time error 203 when no memory can be had.
void* allocate_record(std::size_t size);
void release_record(void* record);

// Inlined, so that a report lists the routine that asked for the record next to the library.
template <class Record>
[[gnu::always_inline]] inline Record* new_record() {
  return ::new (allocate_record(sizeof(Record))) Record{};
}

template <class Record>
void dispose_record(Record* record) {
  record->~Record();
  release_record(record);
}

}  // namespace console_support
