#pragma once
// The C allocator's settings for this process, made once at start.

// Sets up the allocator for work that passes picture-sized blocks between
// threads. Settings given in the environment (MALLOC_ARENA_MAX,
// MALLOC_MMAP_THRESHOLD_, GLIBC_TUNABLES) are left as they are.
void ConfigureAllocator();
