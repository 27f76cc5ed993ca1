#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaFailure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brevallo::media {

// An AAC-LC .m4a (iPod-flavoured MP4) being written. It grows under a hidden temporary name in the output's
// folder and takes the output's name only in finish(); until then, and after any failure, nothing stands at
// the output path. Input is planar float samples. Used on one thread.
class AacFileWriter
{
public:
    // The source rate when the encoder takes it, else 44100.
    static int outputRate(int sourceRate);
    // `tags` supplies title, artist and album; `interrupted` aborts blocking writes. `failure`, when given,
    // tells why it failed.
    static std::unique_ptr<AacFileWriter> create(const std::string& path, bool overwrite, int sampleRate, int channels,
                                                 const AVDictionary* tags, std::function<bool()> interrupted,
                                                 MediaFailure* failure = nullptr);
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter&) = delete;
    AacFileWriter& operator=(const AacFileWriter&) = delete;

    bool write(const uint8_t* const* planes, int samples);
    // Muxes packets made by encoders set up as this file's (AacEncoderSetup), in order, timed in samples,
    // covering `samples` samples of input. Not mixed with write().
    bool writeEncoded(std::vector<PacketPtr> packets, int64_t samples);
    // Encodes the rest, completes the file and renames it into place.
    bool finish();
    int64_t samplesWritten() const { return m_samplesIn; }
    // Why the last write() or finish() failed.
    const MediaFailure& failure() const { return m_failure; }

private:
    struct OutputContextDeleter {
        void operator()(AVFormatContext* context) const;
    };

    AacFileWriter(std::string path, bool overwrite, std::function<bool()> interrupted);
    static int interruptCallback(void* opaque);
    bool open(int sampleRate, int channels, const AVDictionary* tags);
    bool openEncoder(int sampleRate, int channels);
    bool encode(int samples);
    bool drain();
    bool flushEncoder();
    bool mux(AVPacket& packet);
    bool moveIntoPlace();
    bool renameWithoutReplacing();
    // Records a failure of the output file; a full disk is told apart from the rest.
    bool fail(const std::string& what, int code);
    bool checkOutput(int result);

    std::string m_path;
    std::string m_tempPath;
    bool m_overwrite;
    bool m_finished = false;
    bool m_encodedElsewhere = false;
    std::function<bool()> m_interrupted;
    std::unique_ptr<AVFormatContext, OutputContextDeleter> m_format;
    CodecContextPtr m_encoder;
    AudioFifoPtr m_fifo;
    FramePtr m_frame;
    PacketPtr m_packet;
    int64_t m_samplesIn = 0;
    int64_t m_samplesEncoded = 0;
    MediaFailure m_failure;
};

} // namespace brevallo::media
