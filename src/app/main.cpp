/*
 * Configures the allocator first, then runs the program with its arguments.
 */
#include "app/commandline.h"
#include "platform/allocator.h"

int main(int argc, char *argv[])
{
    ConfigureAllocator();
    return RunSheetcrafter(argc, argv);
}
