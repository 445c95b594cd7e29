/*
 * Builds WAVE images of a 440 Hz tone in memory, and from them writes a child's folder of
 * recordings for the benchmarks. toneImage lays out a 44-byte header, then the 16-bit samples,
 * each written little-endian a byte at a time. writeChildFolder writes that one image under fifty
 * names, then adds an identification file.
 */
#include "recordings.h"

#include "identification/idinfo.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends the low size bytes of value, least significant first. For example, 0x1234 with size 2
// appends 0x34 and then 0x12.
void appendLittleEndian(QByteArray& bytes, quint32 value, int size)
{
    for (int byte = 0; byte < size; ++byte)
        bytes.append(static_cast<char>((value >> (8 * byte)) & 0xff));
}

} // namespace

QByteArray toneImage(double seconds)
{
    // Zero or negative seconds still give one frame; 5 s gives 110250 frames.
    const auto frames = static_cast<quint32>(std::max(1.0, kRate * seconds));
    const quint32 dataBytes = frames * 2;
    QByteArray image("RIFF");
    // The RIFF size counts everything after its own field: 36 header bytes plus the data.
    appendLittleEndian(image, 36 + dataBytes, 4);
    image.append("WAVEfmt ");
    appendLittleEndian(image, 16, 4);
    appendLittleEndian(image, 1, 2); // PCM
    appendLittleEndian(image, 1, 2); // mono
    appendLittleEndian(image, kRate, 4);
    // The byte rate is 22050 × 2 = 44100, and the block align below is 2 bytes per mono frame.
    appendLittleEndian(image, kRate * 2, 4);
    appendLittleEndian(image, 2, 2);
    appendLittleEndian(image, 16, 2);
    image.append("data");
    appendLittleEndian(image, dataBytes, 4);
    image.reserve(image.size() + dataBytes);
    for (quint32 frame = 0; frame < frames; ++frame) {
        const double tone = 0.4 * std::sin(2 * kPi * 440 * frame / kRate);
        // The peak is about 0.4 × 32767 ≈ 13107. A negative sample becomes a large quint32, whose
        // low two bytes are its 16-bit two's complement.
        appendLittleEndian(image, static_cast<quint32>(std::lrint(32767 * tone)), 2);
    }
    return image;
}

qint64 writeChildFolder(const QString& folder, const wordlists::WordLists& lists, double seconds)
{
    const QByteArray image = toneImage(seconds);
    qint64 total = 0;
    for (int list = 1; list <= wordlists::MAXLISTNUM; ++list) {
        QFile file(QStringLiteral("%1/1_%2_%3.wav")
                       .arg(folder)
                       .arg(list, 2, 10, QLatin1Char('0'))
                       .arg(lists.word(list, 1)));
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return -1;
        total += image.size();
    }
    // Rate needs an identified child.
    const identification::IDRecord child{
        QStringLiteral("Bench Child"), QStringLiteral("01/02/2020"),
        QStringLiteral("Bench Examiner"), QStringLiteral("03/07/2026")};
    // A true result from saveIDInfoFile is taken as failure here.
    if (identification::saveIDInfoFile(identification::idInfoPath(folder + u'/'), child))
        return -1;
    return total;
}

} // namespace bench
