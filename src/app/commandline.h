#pragma once

// Program entry: handles the headless commands (--version, --help, --export,
// ...) without a display, and starts the windows otherwise.
int RunSheetcrafter(int argc, char *argv[]);
