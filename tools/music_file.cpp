#include "tools/music_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tools::music_file {

// Background music: a slow arpeggio on the C major pentatonic scale over a soft bass line.
// Every note starts and ends inside the loop with a zero envelope, so the file repeats
// seamlessly.
QByteArray pleasant_wave()
{
    constexpr int sample_rate = 22050;
    constexpr double step_seconds = 0.375; // eighth notes at 80 bpm
    constexpr int steps = 16;
    constexpr int loop_length = int(steps * step_seconds * sample_rate);

    struct Note
    {
        double start;
        double length;
        int midi;
        double gain;
    };
    std::vector<Note> notes;
    const int melody[steps] = {60, 64, 67, 69, 67, 64, 62, 64, 57, 60, 64, 67, 62, 64, 67, 72};
    for (int i = 0; i < steps; ++i) {
        const double start = i * step_seconds;
        // Notes ring over the next ones, but never past the end of the loop.
        const double length = std::min(4 * step_seconds, steps * step_seconds - start);
        notes.push_back({start, length, melody[i], 0.55});
    }
    const int bass[4] = {48, 45, 43, 50};
    for (int i = 0; i < 4; ++i)
        notes.push_back({i * 4 * step_seconds, 4 * step_seconds, bass[i], 0.45});

    constexpr int attack = sample_rate / 50;  // 20 ms
    constexpr int release = sample_rate / 20; // 50 ms
    std::vector<double> mix(loop_length, 0.0);
    for (const Note& note : notes) {
        const double frequency = 440.0 * std::pow(2.0, (note.midi - 69) / 12.0);
        const int first = int(std::lround(note.start * sample_rate));
        const int count = std::min(int(std::lround(note.length * sample_rate)), loop_length - first);
        for (int n = 0; n <= count && first + n < loop_length; ++n) {
            const double t = double(n) / sample_rate;
            // sin^2 ramps are exactly zero at both ends of the note.
            double envelope = std::exp(-1.6 * t);
            if (n < attack)
                envelope *= std::pow(std::sin(0.5 * std::numbers::pi * n / attack), 2);
            if (count - n < release)
                envelope *= std::pow(std::sin(0.5 * std::numbers::pi * (count - n) / release), 2);
            const double phase = 2.0 * std::numbers::pi * frequency * t;
            mix[static_cast<std::size_t>(first + n)] +=
                note.gain * envelope * (std::sin(phase) + 0.18 * std::sin(2 * phase));
        }
    }

    double peak = 0.0;
    for (double v : mix)
        peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? 0.45 * 32767.0 / peak : 0.0;

    const quint32 data_bytes = quint32(loop_length) * 2;
    QByteArray wave;
    const auto put16 = [&](quint32 v) { wave.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    const auto put32 = [&](quint32 v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    wave.append("RIFF");
    put32(36 + data_bytes);
    wave.append("WAVE");
    wave.append("fmt ");
    put32(16);              // format chunk size
    put16(1);               // PCM
    put16(1);               // mono
    put32(sample_rate);     // frames per second
    put32(sample_rate * 2); // bytes per second
    put16(2);               // bytes per frame
    put16(16);              // bits per sample
    wave.append("data");
    put32(data_bytes);
    for (double v : mix)
        put16(quint32(quint16(std::int16_t(std::lround(v * scale)))));
    return wave;
}

} // namespace tools::music_file
