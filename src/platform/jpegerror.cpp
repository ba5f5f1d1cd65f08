/*
 * Installs libjpeg's standard error manager with two handlers replaced, so a fatal error copies
 * its formatted text into the trap and long-jumps to the caller's setjmp point, while warnings are
 * only counted.
 */
#include "platform/jpegerror.h"

namespace {

[[noreturn]] void TrapErrorExit(j_common_ptr cinfo)
{
    auto *trap = reinterpret_cast<TJpegErrorTrap *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// Counts warnings (level -1); trace messages are dropped.
void TrapMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++cinfo->err->num_warnings;
}

}  // namespace

jpeg_error_mgr *InstallJpegErrorTrap(TJpegErrorTrap &trap)
{
    jpeg_error_mgr *mgr = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = TrapErrorExit;
    trap.pub.emit_message = TrapMessage;
    trap.message[0] = 0;
    return mgr;
}
