/*
 * Takes each input as a file name, decoded once as UTF-8 and once as Latin-1, and checks it
 * against the shipped word lists. A refused name must show exactly one message and a valid one
 * none. The word number of a valid name must read as a number whose rounded value is 1 to 50.
 */
#include "fuzzsupport.h"
#include "platform/numeric.h"
#include "rating/wavfilename.h"

using namespace Qt::StringLiterals;

namespace {

// The grid's rows, one word number each.
constexpr int kWordNumbers = 50;

const wordlists::WordLists& shippedWordLists()
{
    // The lists are loaded on the first call only and shared by every input after that.
    static const wordlists::WordLists table = [] {
        wordlists::WordLists loaded;
        fuzz::CountingMessages messages;
        fuzz::require(
            wordlists::LoadWordLists(QStringLiteral(PARL_SHIPPED_WORDLISTS), loaded, messages).ok,
            "the shipped word lists load");
        return loaded;
    }();
    return table;
}

// The grid shows the word number as it stands in the name, so a valid name's must be in range.
bool hasWordNumberInRange(const QString& name)
{
    const std::optional<platform::NumericValue> number =
        platform::readNumber(rating::wordNumberText(name));
    // A number may lack a rounded value, and such a number fails here.
    return number && number->rounded && *number->rounded >= 1 && *number->rounded <= kWordNumbers;
}

void check(const QString& name)
{
    fuzz::CountingMessages messages;
    const bool valid = rating::IsValidWavFilename(name, shippedWordLists(), messages);
    fuzz::require(messages.shown == (valid ? 0 : 1),
                  "a refused name shows one message, a valid one none");
    if (valid)
        fuzz::require(hasWordNumberInRange(name), "a valid name has its word number in range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    check(QString::fromUtf8(bytes, length));
    // Latin-1 turns every byte into one character, while bytes that are not valid UTF-8 become
    // replacement characters, so the two decodings reach different names.
    check(QString::fromLatin1(bytes, length));
    return 0;
}
