#pragma once

// TextFiles backed by memory, so that the item operations can be tested without a process.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console_support/text_file.hpp"

namespace memory_file {

struct Sink {
  std::string bytes;
};

struct Source {
  std::string bytes;
  std::size_t next = 0;
  std::size_t piece = 0;  // bytes per refill; 0 for as many as fit
  // Bytes of the first refills, one size per refill, as a terminal delivers a line or, after
  // Ctrl-D, nothing; `piece` takes over after them.
  std::vector<std::size_t> pieces{};
  std::size_t reads = 0;  // refills asked for
};

inline std::size_t read_source(void* context, char* data, std::size_t size, std::uint16_t&) {
  auto& source = *static_cast<Source*>(context);
  std::size_t count = std::min(size, source.bytes.size() - source.next);
  if (source.reads < source.pieces.size()) {
    count = std::min(count, source.pieces[source.reads]);
  } else if (source.piece != 0) {
    count = std::min(count, source.piece);
  }
  ++source.reads;
  std::copy_n(source.bytes.data() + source.next, count, data);
  source.next += count;
  return count;
}

inline bool write_sink(void* context, const char* data, std::size_t size) {
  static_cast<Sink*>(context)->bytes.append(data, size);
  return true;
}

// An output file whose handed-over bytes collect in `sink.bytes`.
struct Output {
  Sink sink;
  console_support::Transfer transfer{nullptr, &write_sink, &sink};
  std::unique_ptr<console_support::TextFile> file = std::make_unique<console_support::TextFile>();

  explicit Output(bool interactive = true) {
    file->mode = console_support::FileMode::output;
    file->interactive = interactive;
    file->transfer = &transfer;
  }
  // What reached the sink plus what is still buffered.
  std::string text() const { return sink.bytes + std::string(file->buffer.data(), file->end); }
};

// An input file that delivers `bytes`, `piece` bytes per refill.
struct Input {
  Source source;
  console_support::Transfer transfer{&read_source, nullptr, &source};
  std::unique_ptr<console_support::TextFile> file = std::make_unique<console_support::TextFile>();

  explicit Input(std::string bytes, std::size_t piece = 0) {
    source.bytes = std::move(bytes);
    source.piece = piece;
    file->mode = console_support::FileMode::input;
    file->transfer = &transfer;
  }
  // An input file that delivers each piece in a refill of its own; an empty one is a refill that
  // delivers nothing.
  explicit Input(const std::vector<std::string>& pieces) : Input(std::string()) {
    for (const auto& piece : pieces) {
      source.bytes += piece;
      source.pieces.push_back(piece.size());
    }
  }
  // The bytes not yet consumed.
  std::string rest() const {
    return std::string(file->buffer.data() + file->position, file->end - file->position) +
           source.bytes.substr(source.next);
  }
};

}  // namespace memory_file
