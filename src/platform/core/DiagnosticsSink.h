#pragma once
#include <string>
#include <string_view>

namespace platform {

// Where developer diagnostics (frame traces, thread start and stop texts) go.
// Silent by default: they are not part of the behaviour, only a help when
// looking at a device.
enum class DiagnosticsTarget { None, Stderr, File };

void SetDiagnosticsTarget(DiagnosticsTarget target, const std::string& filePath = {});
bool DiagnosticsEnabled();
// Writes one text; a line end is added when the text has none.
void WriteDiagnostics(std::string_view text);
// Reads VORLANTH_DEBUG: "stderr", or a file path; unset or empty keeps it silent.
void ConfigureDiagnosticsFromEnvironment();

}  // namespace platform
