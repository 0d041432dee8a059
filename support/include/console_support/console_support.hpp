#pragma once

// Everything a program uses.
#include "console_support/bounded_string.hpp"
#include "console_support/disk_file.hpp"
#include "console_support/heap.hpp"
#include "console_support/input.hpp"
#include "console_support/items.hpp"
#include "console_support/output.hpp"
#include "console_support/random.hpp"
#include "console_support/runtime.hpp"
#include "console_support/statements.hpp"
#include "console_support/text_file.hpp"
#include "console_support/version.hpp"
