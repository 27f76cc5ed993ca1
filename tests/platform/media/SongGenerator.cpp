/*
 * Synthesises songs whose beats and section starts are known exactly, and writes them as WAV
 * files. compose() turns a recipe into a list of sections, walks them bar by bar and beat by beat,
 * and records each part and beat as it places the sounds. drumTrack() does the same for a bare
 * beat without sections. Every voice is added into one mono float buffer, so sounds may overlap,
 * and compose() scales the sum down at the end if it is too loud. Randomness comes from seeded
 * generators, so the same input gives the same song.
 */
#include "tests/platform/media/SongGenerator.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <random>

namespace songs {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Adds a decaying kick at `at` seconds.
void kick(std::vector<float>& out, int rate, double at, float gain)
{
    // `at` must not be negative, since it becomes an unsigned index. A hit that runs past the end
    // of the buffer is cut there.
    const auto first = static_cast<size_t>(at * rate);
    const size_t length = static_cast<size_t>(0.15 * rate);
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Falls from 140 at the hit towards 50: 0.1 s later it is about 54.5. The level has
        // dropped to about 7% when the sound is cut at 0.15 s.
        const double hz = 50 + 90 * std::exp(-t * 30);
        out[first + i] += gain * static_cast<float>(std::sin(kTwoPi * hz * t) * std::exp(-t * 18));
    }
}

// The generator is shared by the caller and moves on with each hit, so no two hits repeat the same
// noise. After 40 ms the level is under 3%, so the cut is not heard as a click.
void hat(std::vector<float>& out, int rate, double at, float gain, std::minstd_rand& noise)
{
    std::uniform_real_distribution<float> white(-1, 1);
    const auto first = static_cast<size_t>(at * rate);
    const size_t length = static_cast<size_t>(0.04 * rate);
    float last = 0;
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const float value = white(noise);
        // A first difference tilts the noise towards the top of the band, as a cymbal sounds.
        out[first + i] += gain * (value - last) * static_cast<float>(std::exp(-static_cast<double>(i) / rate * 90));
        last = value;
    }
}

// A tone's thump under a burst of noise.
void snare(std::vector<float>& out, int rate, double at, float gain, std::minstd_rand& noise)
{
    std::uniform_real_distribution<float> white(-1, 1);
    const auto first = static_cast<size_t>(at * rate);
    const size_t length = static_cast<size_t>(0.12 * rate);
    for (size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The tone dies away faster than the noise, at rate 35 against 25, so the end of the hit
        // is mostly noise.
        const double body = std::sin(kTwoPi * 190 * t) * std::exp(-t * 35);
        out[first + i] += gain * static_cast<float>(0.6 * white(noise) * std::exp(-t * 25) + body);
    }
}

// Equal temperament: 0 gives 220 Hz, 12 gives 440 and -12 gives 110.
double noteHz(int semitonesAboveA)
{
    return 220.0 * std::pow(2.0, semitonesAboveA / 12.0);
}

} // namespace

// Returned in song order; empty when the song has no such part.
std::vector<double> Song::starts(Section kind) const
{
    std::vector<double> result;
    for (const Part& part : parts) {
        if (part.kind == kind)
            result.push_back(part.start);
    }
    return result;
}

// Kicks fall on even beats, snares on odd ones and a hat halfway to the next. `beats` holds the
// kick and snare times only, and `parts` stays empty.
Song drumTrack(double bpm, double seconds, double from)
{
    Song song;
    song.samples.assign(static_cast<size_t>(seconds * song.rate), 0.0f);
    std::minstd_rand noise(7);
    const double beat = 60.0 / bpm;
    int count = 0;
    // Stopping 0.2 s early leaves room for the longest drum, the 0.15 s kick. At 120 bpm, 10 s
    // from 0 gives 20 beats, the last at 9.5 s.
    for (double at = from; at < seconds - 0.2; at += beat, ++count) {
        if (count % 2 == 0)
            kick(song.samples, song.rate, at, 0.7f);
        else
            snare(song.samples, song.rate, at, 0.35f, noise);
        hat(song.samples, song.rate, at + beat / 2, 0.06f, noise);
        song.beats.push_back(at);
    }
    return song;
}

namespace {

constexpr int kTableSize = 4096;

// One period of a sine, looked up instead of computed: the songs hold millions of samples of many voices.
const std::vector<float>& sineTable()
{
    // Built on the first call and shared by every note after it. The extra last entry closes the
    // period on the value it began with.
    static const std::vector<float> table = [] {
        std::vector<float> t(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
        return t;
    }();
    return table;
}

// Adds a note: a tone with a few harmonics under an attack-decay-release envelope.
void note(std::vector<float>& out, int rate, double at, double seconds, double hz, float gain, double attack,
          double decay, int harmonics)
{
    const std::vector<float>& table = sineTable();
    const auto first = static_cast<size_t>(std::max(0.0, at) * rate);
    // The release comes after the asked length, so a note sounds 0.05 s longer than `seconds` and
    // overlaps the next one slightly.
    const size_t length = static_cast<size_t>((seconds + 0.05) * rate);
    const double release = 0.05;
    for (int h = 1; h <= harmonics; ++h) {
        // Table entries to move per sample: 440 Hz at a rate of 44100 moves about 40.9.
        const double step = hz * h / rate * kTableSize;
        // A harmonic at or above half the rate would fold back as a false lower tone, and all
        // higher ones would too, so the loop ends. This also keeps `step` under half the table,
        // which the single wrap below relies on.
        if (hz * h >= rate / 2.0)
            break;
        const float level = gain / static_cast<float>(h * h);
        double phase = 0;
        // The decay runs as a product, sample by sample: an exponential per sample would take most of the time.
        const double fall = std::exp(-decay / rate);
        double decaying = 1;
        const auto attackSamples = static_cast<size_t>(attack * rate);
        const auto releaseFrom = static_cast<size_t>(seconds * rate);
        for (size_t i = 0; i < length && first + i < out.size(); ++i) {
            // The level rises in a line to 1 and starts to decay only then, so the two stages join
            // without a jump. With no attack samples the first branch is never taken, so nothing
            // is divided by zero.
            double envelope =
                i < attackSamples ? static_cast<double>(i) / static_cast<double>(attackSamples) : decaying;
            if (i >= attackSamples)
                decaying *= fall;
            // A straight fade to zero over the release, on top of the decay; it ends where
            // `length` does, so the note does not click.
            if (i > releaseFrom)
                envelope *= std::max(0.0, 1 - static_cast<double>(i - releaseFrom) / (release * rate));
            out[first + i] += level * static_cast<float>(envelope) * table[static_cast<size_t>(phase)];
            phase += step;
            if (phase >= kTableSize)
                phase -= kTableSize;
        }
    }
}

// Chords as scale degrees of a major key (0 is the tonic); each chord lasts a bar.
using Progression = std::vector<int>;

// Degrees may lie outside one octave on either side. Degree 8 is scale[1] + 12 = 14. For -1 the
// octave is (-1 - 6) / 7 = -1 and the index 6, giving 11 - 12 = -1; plain division would round
// towards zero and put it an octave too high.
int degreeSemitones(int degree)
{
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11};
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return scale[((degree % 7) + 7) % 7] + 12 * octave;
}

// The triad on a degree, as semitones above the key's tonic.
std::array<int, 3> triad(int degree)
{
    // Every other scale degree: 0 gives {0, 4, 7}, a major chord, and 1 gives {2, 5, 9}, a minor
    // one.
    return {degreeSemitones(degree), degreeSemitones(degree + 2), degreeSemitones(degree + 4)};
}

// Gains of the voices in one kind of section. Zero silences a voice, so a default Style is silent.
struct Style {
    float pad = 0;
    float bass = 0;
    float arpeggio = 0;
    float lead = 0;
    float drums = 0;
};

Style styleOf(Section kind)
{
    // The values follow the order of Style's fields: pad, bass, arpeggio, lead, drums. The chorus
    // is the loudest in every voice and alone has a lead, which sets it apart from its neighbours.
    switch (kind) {
    case Section::Intro:
        return {0.10f, 0.0f, 0.05f, 0, 0.0f};
    case Section::Verse:
        return {0.09f, 0.16f, 0.05f, 0, 0.8f};
    case Section::Chorus:
        return {0.12f, 0.20f, 0.07f, 0.08f, 1.0f};
    case Section::Bridge:
        return {0.10f, 0.12f, 0.07f, 0, 0.6f};
    case Section::Outro:
        return {0.09f, 0.10f, 0.04f, 0, 0.5f};
    case Section::Silence:
        return {};
    }
    return {};
}

// Four-bar progressions: the chorus's holds a chord the verse's lacks, as a chorus usually moves elsewhere.
const Progression kVerses[] = {{0, 5, 3, 4}, {0, 3, 0, 4}, {5, 3, 0, 4}, {0, 4, 5, 3}};
const Progression kChoruses[] = {{3, 4, 2, 5}, {3, 0, 4, 1}, {1, 4, 0, 0}, {3, 4, 0, 2}};
// Every bridge holds degree 2, which no verse does, and none holds the tonic.
const Progression kBridges[] = {{1, 2, 3, 3}, {5, 2, 3, 4}, {2, 5, 1, 4}};

struct Layout {
    Section kind;
    int bars;
};

// Intro, verse and chorus in turn, a bridge before the last chorus or two, an outro; sections grow with a song's
// length, as long songs hold long verses rather than many choruses.
std::vector<Layout> layoutOf(const Recipe& recipe)
{
    const double bar = 240.0 / recipe.bpm;
    // A chorus lasts at least 18 s where 16 bars allow it: at 100 bpm 8 bars take 19.2 s and are
    // enough, at 120 bpm they take 16 s, so it gets 16 bars.
    const int chorusBars = 8 * bar >= 18 ? 8 : 16;
    const int introBars = 4;
    const int outroBars = 4;
    // Each verse is paired with a chorus, and the last chorus follows the bridge instead. A recipe
    // needs at least two choruses, since the verse length is divided by this.
    const int pairs = recipe.choruses - 1;
    // The extra one in choruses + 1 is the bridge, which is as long as a chorus.
    const double fixed = (introBars + outroBars + chorusBars * (recipe.choruses + 1)) * bar;
    const double perVerse = std::max(8 * bar, (recipe.seconds - fixed) / pairs);
    // Rounded to whole four-bar progressions, so the song only comes near the asked length, and
    // overshoots when verses are held at 8 bars. For 240 s at 120 bpm with 3 choruses: 144 s are
    // fixed, each verse gets 48 s, which is 24 bars.
    const int verseBars = std::max(8, static_cast<int>(std::lround(perVerse / bar / 4)) * 4);
    std::vector<Layout> layout{{Section::Intro, introBars}};
    for (int i = 0; i < pairs; ++i) {
        layout.push_back({Section::Verse, verseBars});
        layout.push_back({Section::Chorus, chorusBars});
    }
    layout.push_back({Section::Bridge, chorusBars});
    layout.push_back({Section::Chorus, chorusBars});
    layout.push_back({Section::Outro, outroBars});
    return layout;
}

} // namespace

Song compose(const Recipe& recipe)
{
    Song song;
    std::minstd_rand random(recipe.seed);
    // Each pick takes the next number from the generator, so changing the order or number of picks
    // changes the song of every seed.
    const auto pick = [&](const auto& options) { return options[random() % std::size(options)]; };
    const Progression verse = pick(kVerses);
    const Progression chorus = pick(kChoruses);
    const Progression bridge = pick(kBridges);
    const std::vector<Layout> layout = layoutOf(recipe);
    const double beat = 60.0 / recipe.bpm;
    int totalBars = 0;
    for (const Layout& l : layout)
        totalBars += l.bars;
    const double lead = 0.5;
    // Half a second of lead-in before the first beat and 1.5 s after the last bar, so the final
    // notes can die away.
    song.samples.assign(static_cast<size_t>((lead + totalBars * 4 * beat + 1.5) * song.rate), 0.0f);
    // A generator of its own, so the backing has no effect on which chords are picked.
    std::minstd_rand noise(recipe.seed * 7 + 1);
    double at = lead;
    for (const Layout& l : layout) {
        song.parts.push_back({l.kind, at, l.bars});
        // The intro and outro share the verse's chords.
        const Progression& chords = l.kind == Section::Chorus ? chorus : l.kind == Section::Bridge ? bridge : verse;
        const Style style = styleOf(l.kind);
        for (int b = 0; b < l.bars; ++b) {
            const double barStart = at + b * 4 * beat;
            // The intro fades in and the outro out, over their length.
            double level = 1;
            // In steps, a bar at a time: a four-bar intro runs 0.25, 0.5, 0.75, 1, and a four-bar
            // outro the reverse, so neither has a silent bar.
            if (l.kind == Section::Intro)
                level = (b + 1.0) / l.bars;
            if (l.kind == Section::Outro)
                level = 1.0 - static_cast<double>(b) / l.bars;
            const auto g = [&](float gain) { return static_cast<float>(gain * level); };
            // Each section starts again at its first chord and repeats the progression every four
            // bars.
            const std::array<int, 3> tones = triad(chords[static_cast<size_t>(b) % chords.size()]);
            for (const int tone : tones)
                note(song.samples, song.rate, barStart, 4 * beat, noteHz(recipe.key + tone), g(style.pad), 0.05, 0.4,
                     3);
            for (int k = 0; k < 4; ++k) {
                const double t = barStart + k * beat;
                // Recorded whether or not a drum sounds, so the intro and songs without drums have
                // their beats listed too.
                song.beats.push_back(t);
                // The chord's root two octaves down, held for 0.9 of the beat so that repeated
                // notes stay apart.
                if (style.bass > 0)
                    note(song.samples, song.rate, t, beat * 0.9, noteHz(recipe.key + tones[0] - 24), g(style.bass),
                         0.005, 3, 3);
                for (int half = 0; half < 2; ++half) {
                    // Eighth notes climb the chord an octave up and start over, running 0, 1, 2,
                    // 0, 1, 2, 0, 1 through a bar.
                    const int tone = tones[static_cast<size_t>((2 * k + half) % 3)] + 12;
                    note(song.samples, song.rate, t + half * beat / 2, beat / 2, noteHz(recipe.key + tone),
                         g(style.arpeggio), 0.005, 6, 2);
                }
                // Two long notes a bar, on the first and third beats. The bar number shifts the
                // choice: tones 0 and 1, then 1 and 2, then 2 and 0.
                if (style.lead > 0 && k % 2 == 0)
                    note(song.samples, song.rate, t, beat * 1.8, noteHz(recipe.key + tones[(k / 2 + b) % 3] + 24),
                         g(style.lead), 0.01, 1.5, 2);
                if (recipe.backing == Backing::Drums && style.drums > 0) {
                    if (k % 2 == 0)
                        kick(song.samples, song.rate, t, g(0.5f * style.drums));
                    else
                        snare(song.samples, song.rate, t, g(0.25f * style.drums), noise);
                    hat(song.samples, song.rate, t + beat / 2, g(0.05f * style.drums), noise);
                }
            }
        }
        at += l.bars * 4 * beat;
    }
    // Laid over the whole buffer, so the lead-in and the tail are not silent in these songs.
    if (recipe.backing == Backing::Noise) {
        std::uniform_real_distribution<float> white(-1, 1);
        for (float& sample : song.samples)
            sample += 0.02f * white(noise);
    }
    float peak = 0;
    for (const float sample : song.samples)
        peak = std::max(peak, std::abs(sample));
    // Only loud songs are scaled, and evenly, so the balance of the voices stays: a peak of 1.8
    // halves every sample. Quieter songs keep their level.
    if (peak > 0.9f) {
        for (float& sample : song.samples)
            sample *= 0.9f / peak;
    }
    return song;
}

// Writes mono 16-bit PCM, replacing a file already there. False when the file cannot be opened or
// not all bytes are written.
bool writeWav(const QString& path, const Song& song)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The format keeps sizes in 32 bits, so the samples must take less than 4 GiB.
    const auto dataBytes = static_cast<quint32>(song.samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(44 + dataBytes));
    // Bytes are appended lowest first, as WAV wants them, whatever the machine's own order.
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](quint16 v) {
        bytes.append(static_cast<char>(v & 0xff));
        bytes.append(static_cast<char>(v >> 8));
    };
    bytes.append("RIFF");
    // The size counts what follows this field: the 44-byte header less its first 8 bytes, plus the
    // samples.
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<quint32>(song.rate));
    // Bytes per second, at two bytes a sample. This, the channel count and the 2-byte frame size
    // below must change together if the channels do.
    u32(static_cast<quint32>(song.rate * 2));
    u16(2);
    u16(16);
    bytes.append("data");
    u32(dataBytes);
    for (const float sample : song.samples) {
        // Clamped first, as a value beyond full scale would not fit 16 bits. Full scale is 32767
        // both ways, so -1 becomes -32767.
        const auto value = static_cast<qint16>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<quint16>(value));
    }
    return file.write(bytes) == bytes.size();
}

} // namespace songs
