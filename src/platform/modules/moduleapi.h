#pragma once
// What the program and its loadable modules share. Only plain types cross
// between them: the modules link none of the program's code, and no
// exception and no type of the libraries they wrap leaves a module.
#include <cstddef>
#include <cstdint>
#include <cstring>

#define SC_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// First fields of every module's table.
struct ScModuleHeader {
    uint32_t version;
    uint32_t size;  // sizeof the whole table
};

// A file the program has opened, read at offsets.
struct ScReader {
    void *user;
    int64_t size;
    // Up to `length` bytes at `offset`; the count read, 0 at the end or on
    // an error.
    int64_t (*readAt)(void *user, int64_t offset, void *buffer, int64_t length);
};

// Takes the bytes a module produces; false stops the work.
struct ScSink {
    void *user;
    bool (*write)(void *user, const void *data, size_t length);
};

// A message from a module, cut to fit.
struct ScMessage {
    char text[512];
};

inline void ScSetMessage(ScMessage *m, const char *text)
{
    if (!m)
        return;
    std::strncpy(m->text, text ? text : "", sizeof m->text - 1);
    m->text[sizeof m->text - 1] = '\0';
}
