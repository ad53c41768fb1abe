// What a shell command writes on its standard output, for tests that read a printed PDF
// back with poppler's tools.
#pragma once

#include <cstdio>
#include <string>

namespace slateway::testing {

// Everything `command` writes out; empty when it cannot be started.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace slateway::testing
