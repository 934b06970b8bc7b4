#pragma once

#include <QByteArray>

namespace tools::music_file {

// The background music as a WAV file's bytes: 16-bit mono PCM that loops.
QByteArray pleasant_wave();

} // namespace tools::music_file
