/* Linked into every program: the library's start-up is the program's main, so a program that
   defines main itself would run without it, with its standard files never opened. */
ASSERT(DEFINED(console_support_start_up), "console_support: the library's start-up is the program's main; define main_program() instead of main()")
