#pragma once

#include <string>
#include <string_view>

namespace drels {

// The file operations behind the console's text file, each a thin layer over one system call.
// On failure they return false with the reason (the system's error text) in `error`.

// Opens `name` for appending, creating it (mode 0644) if absent. -1 on failure.
int OpenForAppend(const std::string& name, std::string& error);
// Writes `bytes` with one write(), so a line is never split or interleaved with another
// writer's. A short write is a failure.
bool AppendAll(int fd, std::string_view bytes, std::string& error);
bool CloseAppended(int fd, std::string& error);

// `name` as an absolute path for messages, so they say where the file is; `name` itself when the
// current directory cannot be told (it was removed, say).
std::string WhereIs(const std::string& name);

}  // namespace drels
