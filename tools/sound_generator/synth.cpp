// Effects are short tones with envelopes; the music is rendered into a ring so that notes
// crossing its end carry on at its start, and the loop joins without a click.
#include "tools/sound_generator/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace Veltra::Tools::Sound {
namespace {

// Builds each clip by adding tones and noise into a buffer of doubles, then scales the sum to a
// chosen peak and rounds it to 16-bit samples. A table pairs each clip name with the function that
// renders it, and the public calls at the end walk that table. Each render starts from its own
// buffer and fixed seeds, so no clip depends on the others or on their order. ToWav stands apart
// and needs just a finished clip's rate and samples.
constexpr double kTau = 2.0 * std::numbers::pi;

// A small generator of our own: std's distributions may differ between library versions.
class Noise {
public:
    // The seed must not be zero: shifting and xoring zero gives zero, so the state would never
    // change.
    explicit Noise(uint32_t seed) : _state(seed) {}
    double Next() {  // -1 .. 1
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The largest state, 4294967295, divides to 2 and so gives 1; small states land just above
        // -1.
        return static_cast<double>(_state) / 2147483647.5 - 1.0;
    }
    uint32_t Below(uint32_t n) {
        Next();
        return _state % n;
    }

private:
    uint32_t _state;
};

// Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 and 3 gives about 523, a C.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// The calls below fill these fields by position, so their order matters. Attack must be above zero
// because Add divides by it.
struct Tone {
    double Start = 0.0;  // seconds
    double Length = 0.2;
    double Frequency = 440.0;
    double EndFrequency = 0.0;  // a glide to it when set
    double Amplitude = 0.5;
    double Attack = 0.005;
    double Release = 0.1;               // exponential-ish fall over the last part
    std::vector<double> Partials{1.0};  // amplitudes of harmonics 1, 2, ...
};

class Buffer {
public:
    Buffer(double seconds, int rate, bool ring)
        : _rate(rate), _ring(ring), _data(static_cast<size_t>(seconds * rate), 0.0) {}

    void Add(const Tone& t) {
        const auto begin = static_cast<int64_t>(t.Start * _rate);
        const auto count = static_cast<int64_t>(t.Length * _rate);
        double phase = 0.0;
        for (int64_t i = 0; i < count; ++i) {
            const double time = static_cast<double>(i) / _rate;
            const double f = t.EndFrequency > 0.0
                                 ? t.Frequency + (t.EndFrequency - t.Frequency) * time / t.Length
                                 : t.Frequency;
            // Phase is summed sample by sample, so a glide bends the pitch without a jump in the
            // wave.
            phase += kTau * f / _rate;
            double v = 0.0;
            for (size_t h = 0; h < t.Partials.size(); ++h) {
                v += t.Partials[h] * std::sin(phase * static_cast<double>(h + 1));
            }
            const double attack = std::min(1.0, time / t.Attack);
            const double left = t.Length - time;
            // The fall is squared: with half of Release left, the tone is at a quarter of its
            // level.
            const double release = left < t.Release ? std::pow(left / t.Release, 2.0) : 1.0;
            At(begin + i) += v * t.Amplitude * attack * release;
        }
    }
    void AddNoise(double start, double length, double amplitude, uint32_t seed) {
        Noise noise(seed);
        const auto begin = static_cast<int64_t>(start * _rate);
        const auto count = static_cast<int64_t>(length * _rate);
        double low = 0.0;
        for (int64_t i = 0; i < count; ++i) {
            low += (noise.Next() - low) * 0.3;  // softened: a tap, not a hiss
            const double fall = 1.0 - static_cast<double>(i) / static_cast<double>(count);
            At(begin + i) += low * amplitude * fall * fall;
        }
    }
    Clip Finish(const std::string& name, double peak) const {
        Clip clip;
        clip.Name = name;
        clip.SampleRate = _rate;
        // The tiny floor keeps an all-silent buffer from dividing by zero below.
        double loudest = 1e-9;
        for (double v : _data) {
            loudest = std::max(loudest, std::abs(v));
        }
        clip.Samples.reserve(_data.size());
        for (double v : _data) {
            // The loudest sample lands on peak, so amplitudes matter only relative to each other
            // within a clip. A peak of 0.8 gives 26214; above 1 it would not fit 16 bits.
            clip.Samples.push_back(static_cast<int16_t>(std::lround(v / loudest * peak * 32767.0)));
        }
        return clip;
    }

private:
    double& At(int64_t i) {
        const auto n = static_cast<int64_t>(_data.size());
        if (_ring) {
            // The second n makes a negative remainder positive: with n = 10, -1 becomes 9 and 12
            // becomes 2.
            return _data[static_cast<size_t>(((i % n) + n) % n)];
        }
        static double spill;
        // Writes outside a plain buffer land here and are dropped, so a tone running past the end
        // is cut off. Clearing it stops dropped values from piling up.
        spill = 0.0;
        return i >= 0 && i < n ? _data[static_cast<size_t>(i)] : spill;
    }

    int _rate;
    bool _ring;
    std::vector<double> _data;
};

// Zeros hold the places of harmonics 2 and 4, leaving 1, 3 and 5.
const std::vector<double> kBell{1.0, 0.0, 0.25, 0.0, 0.08};
const std::vector<double> kSoft{1.0, 0.3, 0.1};

Clip ButtonClick() {
    Buffer b(0.06, 44100, false);
    b.Add({0.0, 0.05, 1900.0, 1500.0, 0.6, 0.001, 0.045, {1.0, 0.2}});
    b.AddNoise(0.0, 0.012, 0.5, 11);
    return b.Finish("ui_button_click", 0.8);
}

Clip RoadStarted() {
    Buffer b(0.16, 44100, false);
    b.Add({0.0, 0.15, Note(0), Note(7), 0.6, 0.01, 0.1, kSoft});
    return b.Finish("road_started", 0.7);
}

Clip RoadBuilt() {
    Buffer b(0.5, 44100, false);
    b.AddNoise(0.0, 0.03, 0.6, 23);
    b.Add({0.0, 0.12, 160.0, 90.0, 0.7, 0.002, 0.1, {1.0}});
    b.Add({0.02, 0.4, Note(3), 0.0, 0.5, 0.004, 0.35, kBell});
    b.Add({0.09, 0.4, Note(7), 0.0, 0.45, 0.004, 0.35, kBell});
    return b.Finish("road_built", 0.85);
}

Clip RoadRefused() {
    Buffer b(0.3, 44100, false);
    b.Add({0.0, 0.12, 220.0, 200.0, 0.5, 0.005, 0.05, {1.0, 0.0, 0.33, 0.0, 0.2}});
    // Starts 10 ms after the first tone ends, so the two lower tones are heard apart.
    b.Add({0.13, 0.16, 185.0, 150.0, 0.5, 0.005, 0.1, {1.0, 0.0, 0.33, 0.0, 0.2}});
    return b.Finish("road_refused", 0.7);
}

Clip CoinArrived() {
    Buffer b(0.2, 44100, false);
    b.Add({0.0, 0.18, Note(22), 0.0, 0.5, 0.001, 0.17, {1.0, 0.0, 0.0, 0.15}});
    b.Add({0.03, 0.15, Note(27), 0.0, 0.35, 0.001, 0.14, {1.0}});
    return b.Finish("coin_arrived", 0.6);
}

Clip Arpeggio(const std::string& name, const std::vector<int>& notes, double step, double hold,
              double peak) {
    const double length = step * static_cast<double>(notes.size()) + hold;
    Buffer b(length, 44100, false);
    for (size_t i = 0; i < notes.size(); ++i) {
        const double start = step * static_cast<double>(i);
        // Each note lasts to the clip's end and they all fade together over the last hold seconds.
        // Four notes at step 0.07 and hold 0.35 make 0.63 s, the last starting at 0.21.
        b.Add({start, length - start, Note(notes[i]), 0.0, 0.45, 0.005, hold, kBell});
    }
    return b.Finish(name, peak);
}

Clip RegionBought() {
    Buffer b(0.9, 44100, false);
    for (int n : {3, 7, 10}) {  // a swelling major chord
        b.Add({0.0, 0.85, Note(n), 0.0, 0.3, 0.25, 0.4, kSoft});
    }
    b.AddNoise(0.0, 0.05, 0.3, 31);
    for (int i = 0; i < 4; ++i) {
        b.Add({0.3 + 0.08 * i, 0.3, Note(27 + 2 * i), 0.0, 0.2, 0.002, 0.28, kBell});
    }
    return b.Finish("region_bought", 0.85);
}

Clip RoundLost() {
    Buffer b(1.7, 44100, false);
    const int notes[] = {7, 3, 0, -2};
    for (int i = 0; i < 4; ++i) {
        // The first three notes overlap the next by 0.05 s; the last ends at 1.65 s, inside the
        // buffer.
        b.Add({0.25 * i, i == 3 ? 0.9 : 0.3, Note(notes[i]), 0.0, 0.45, 0.01, 0.2, kSoft});
    }
    return b.Finish("round_lost", 0.8);
}

// About a minute in C major at 75 beats a minute: I-vi-IV-V pads, a pentatonic bell melody and
// a quiet low pulse, all notes written into the ring.
Clip Music() {
    constexpr int kRate = 22050;
    constexpr double kBeat = 60.0 / 75.0;
    constexpr int kBars = 20;  // four beats each: 64 s
    Buffer b(kBars * 4 * kBeat, kRate, true);
    const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int* chord = chords[bar % 4];
        const double start = bar * 4 * kBeat;
        for (int k = 0; k < 3; ++k) {
            // The extra second overlaps the next bar's slow attack, so chords crossfade. The last
            // bar starts at 60.8 s and ends at 65, wrapping one second into the start.
            b.Add({start, 4 * kBeat + 1.0, Note(chord[k]), 0.0, 0.16, 1.2, 1.4, kSoft});
        }
        b.Add({start, 2 * kBeat, Note(chord[0] - 12), 0.0, 0.18, 0.05, 1.2, {1.0, 0.2}});
        b.Add(
            {start + 2 * kBeat, 2 * kBeat, Note(chord[0] - 12), 0.0, 0.14, 0.05, 1.2, {1.0, 0.2}});
    }
    // The melody hangs on this seed and on the order of draws: a rest takes one, a note three. An
    // added or removed draw changes every later choice.
    Noise pick(20240917);
    const int scale[] = {3, 5, 7, 10, 12, 15, 17, 19};
    int at = 3;
    for (int beat = 0; beat < kBars * 4; ++beat) {
        if (pick.Below(3) == 0) {
            continue;  // rests keep it calm
        }
        // Moves at most two places along the scale, held to its eight entries.
        at = std::clamp(at + static_cast<int>(pick.Below(5)) - 2, 0, 7);
        // Half of the choices fall 0.4 s late, on the off-beat.
        const double start = beat * kBeat + (pick.Below(2) == 0 ? 0.0 : kBeat / 2.0);
        b.Add({start, 1.6, Note(scale[at]), 0.0, 0.12, 0.01, 1.4, kBell});
    }
    return b.Finish("music_default", 0.7);
}

// Name is what MakeClip searches for, while the clip carries the name given to Finish; keep the
// two equal.
struct Maker {
    const char* Name;
    std::function<Clip()> Make;
};

const std::vector<Maker>& Makers() {
    // Built on the first call and then shared; its order is the order of ClipNames and
    // MakeAllClips.
    static const std::vector<Maker> makers = {
        {"ui_button_click", ButtonClick},
        {"road_started", RoadStarted},
        {"road_built", RoadBuilt},
        {"road_refused", RoadRefused},
        {"coin_arrived", CoinArrived},
        {"city_upgraded",
         [] {
             return Arpeggio("city_upgraded", {3, 7, 10, 15}, 0.07, 0.35, 0.8);
         }},
        {"region_bought", RegionBought},
        {"level_up",
         [] {
             return Arpeggio("level_up", {3, 5, 7, 10, 12, 15, 19}, 0.06, 0.6, 0.85);
         }},
        {"round_won",
         [] {
             return Arpeggio("round_won", {-2, 3, 7, 10, 15, 10, 15, 19}, 0.11, 0.8, 0.85);
         }},
        {"round_lost", RoundLost},
        {"music_default", Music},
    };
    return makers;
}

// WAV numbers go low byte first, whatever the machine's own order: 0x1234 is written as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    // Copies exactly four characters without the terminator, so "fmt " needs its trailing space.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

}  // namespace

std::vector<std::string> ClipNames() {
    std::vector<std::string> names;
    for (const Maker& m : Makers()) {
        names.emplace_back(m.Name);
    }
    return names;
}

Clip MakeClip(const std::string& name) {
    for (const Maker& m : Makers()) {
        if (name == m.Name) {
            return m.Make();
        }
    }
    return {};
}

std::vector<Clip> MakeAllClips() {
    std::vector<Clip> clips;
    for (const Maker& m : Makers()) {
        clips.push_back(m.Make());
    }
    return clips;
}

std::vector<uint8_t> ToWav(const Clip& clip) {
    // Two bytes a sample. The size fields are 32 bits wide, which bounds the length of a clip.
    const auto dataBytes = static_cast<uint32_t>(clip.Samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(clip.SampleRate));
    // Bytes per second, 88200 at a rate of 44100; then come the bytes per sample and bits per
    // sample.
    Put32(out, static_cast<uint32_t>(clip.SampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : clip.Samples) {
        // The cast keeps the two's complement bits, so -1 is written as FF FF.
        Put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

}  // namespace Veltra::Tools::Sound
