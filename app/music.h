#pragma once

#include "app/hook.h"

#include <string>

// The background music, on SDL_mixer's music stream.
namespace app::music {

// Opens the audio output once, with the library's defaults. Without one the
// program runs on silently; one line on standard error says so.
bool open_audio();

// Loads the file as the music stream, replacing any stream before it, and
// plays it from its beginning, looping without end. A file that cannot be
// loaded is reported in one line on standard error and changes nothing.
void play(const std::string& file);

// Stops the music stream; the next play starts from the beginning.
void stop();

// For tests: while a function set here is in place, play and stop only tell
// it ("play FILE", "stop").
Hook<const std::string&>& hook();

} // namespace app::music
