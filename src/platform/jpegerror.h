#pragma once
// libjpeg reports a fatal error by calling error_exit, which must not
// return. TJpegErrorTrap turns it into a long jump back to the caller's
// setjmp point with the library's message kept; warnings are counted in
// pub.num_warnings and never printed.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

struct TJpegErrorTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Prepares `trap` and returns the manager to put in a codec's `err`.
jpeg_error_mgr *InstallJpegErrorTrap(TJpegErrorTrap &trap);
