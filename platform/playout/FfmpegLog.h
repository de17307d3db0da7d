#pragma once

namespace platform {

// FFmpeg's own notes (a file's format "detected only with low score", a damaged frame) go to
// the program's trace instead of standard error. Called before anything opens a file through
// FFmpeg; the first call sets it for the whole process, later ones do nothing.
void RouteFfmpegLog();

} // namespace platform
