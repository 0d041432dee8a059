// The windowed start-up: no console files, and message boxes in place of the report channel.

#include "windowed.hpp"

#include <cstddef>

#include "console_support/runtime.hpp"
#include "console_support/text_file.hpp"
#include "console_support/windowed.hpp"
#include "platform.hpp"

namespace console_support {

namespace {

bool windowed_program = false;
ShowMessage message_box = nullptr;

// SW_SHOWDEFAULT until the start-up records the real one.
int show_state = 10;
void* instance = nullptr;

// Text collected for one message box; what does not fit is dropped.
struct Collection {
  static constexpr std::size_t capacity = 1024;
  char text[capacity + 1] = {};
  std::size_t length = 0;
};

Collection report_collection;
Collection error_collection;

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

void show(Collection& collection) {
  collection.text[collection.length] = '\0';
  if (message_box != nullptr) {
    message_box(collection.text, "Error");
  } else {
    platform::write(platform::standard_handle(platform::StandardStream::error), collection.text,
                    collection.length);
  }
  collection.length = 0;
}

bool collect(void* context, const char* data, std::size_t size) {
  auto& collection = *static_cast<Collection*>(context);
  for (std::size_t i = 0; i < size && collection.length < Collection::capacity; ++i) {
    collection.text[collection.length++] = data[i];
  }
  const std::size_t n = collection.length;
  // A report ends with an empty line, so three line-end characters close one box.
  const bool paragraph_ended = n >= 3 && is_line_end(collection.text[n - 1]) &&
                               is_line_end(collection.text[n - 2]) &&
                               is_line_end(collection.text[n - 3]);
  if (paragraph_ended || n == Collection::capacity) show(collection);
  return true;
}

const Transfer report_transfer{nullptr, &collect, &report_collection};
const Transfer error_transfer{nullptr, &collect, &error_collection};

void open_collector(TextFile& file, const Transfer& transfer) {
  file.mode = FileMode::output;
  file.handle = no_handle;
  file.standard_handle = true;
  empty_buffer(file);
  file.interactive = true;
  file.transfer = &transfer;
}

}  // namespace

bool mark_windowed_program() {
  windowed_program = true;
  return true;
}

void set_message_box(ShowMessage show) {
  message_box = show;
}

int start_up_show_state() {
  return show_state;
}

void* module_instance() {
  return instance;
}

namespace windowed {

bool is_windowed() {
  return windowed_program;
}

void set_start_up_record(int recorded_show_state, void* recorded_instance) {
  show_state = recorded_show_state;
  instance = recorded_instance;
}

void open_collectors() {
  set_start_up_record(platform::start_up_show_state(), platform::module_instance());
  // standard_input and standard_output stay closed: a read or write gives 103.
  open_collector(report_output, report_transfer);
  open_collector(standard_error, error_transfer);
}

void show_what_remains() {
  if (report_collection.length > 0) show(report_collection);
  if (error_collection.length > 0) show(error_collection);
}

}  // namespace windowed
}  // namespace console_support
