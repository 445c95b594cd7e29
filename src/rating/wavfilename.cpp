/*
 * Checks a recording's file name against the first number, word number, target word scheme and
 * reads fields out of such names. The name is split into exactly three fields or rejected. Both
 * numbers must round into their inclusive ranges, and the target word must be non-empty and found
 * in the word lists. wordNumberText and targetWordText take their fields by position and check
 * nothing.
 */
#include "wavfilename.h"

#include "platform/numeric.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace rating {

namespace {

constexpr int kMinFirstNumber = 1;
constexpr int kMaxFirstNumber = 200;
constexpr int kMinWordNumber = 1;
constexpr int kMaxWordNumber = 50;

struct NameFields
{
    QString firstNumber;
    QString wordNumber;
    QString targetWord;
};

// Splits a name at its two "_" and its first "."; empty when the shape is wrong.
std::optional<NameFields> splitName(const QString& name)
{
    // For "12_03_cat.wav", dot is 9, u1 is 2 and u2 is 5. That gives "12", "03" and "cat".
    const qsizetype dot = name.indexOf(u'.');
    const qsizetype u1 = name.indexOf(u'_');
    if (dot < 0 || u1 < 0 || u1 > dot)
        return std::nullopt;
    const qsizetype u2 = name.indexOf(u'_', u1 + 1);
    // A third "_" anywhere rejects the name, even one after the dot.
    if (u2 < 0 || u2 > dot || name.indexOf(u'_', u2 + 1) >= 0)
        return std::nullopt;
    return NameFields{name.left(u1), name.mid(u1 + 1, u2 - u1 - 1), name.mid(u2 + 1, dot - u2 - 1)};
}

bool readsAsNumberIn(const QString& field, int low, int high)
{
    const std::optional<platform::NumericValue> number = platform::readNumber(field);
    // Only the rounded value is compared. For example, "03" passes the word range 1..50 as 3.
    return number && number->rounded && *number->rounded >= low && *number->rounded <= high;
}

bool hasNumbersInRangeAndAWord(const NameFields& fields)
{
    // An empty target word would only ever match an unfilled cell of the table.
    return readsAsNumberIn(fields.firstNumber, kMinFirstNumber, kMaxFirstNumber) &&
           readsAsNumberIn(fields.wordNumber, kMinWordNumber, kMaxWordNumber) &&
           !fields.targetWord.isEmpty();
}

} // namespace

bool IsValidWavFilename(const QString& WavFilename, const wordlists::WordLists& wordLists,
                        platform::Messages& messages)
{
    using Icon = platform::Messages::Icon;
    const std::optional<NameFields> fields = splitName(WavFilename);
    if (!fields || !hasNumbersInRangeAndAWord(*fields)) {
        messages.show(u"Filename '"_s + WavFilename + u" ' is not a valid PARL name."_s,
                      Icon::Critical);
        return false;
    }
    // The word is lowered before the lookup, so "Cat" and "cat" are found alike.
    if (!wordLists.holdsLowered(fields->targetWord.toLower())) {
        messages.show(u"Filename '"_s + WavFilename + u" ' is not in the PARL word lists."_s,
                      Icon::Critical);
        return false;
    }
    return true;
}

QString wordNumberText(const QString& fileName)
{
    return fileName.section(u'_', 1, 1);
}

QString targetWordText(const QString& fileName)
{
    // For "12_03_cat.wav" the second section is "cat.wav", and cutting at the first "." leaves
    // "cat".
    return fileName.section(u'_', 2, 2).section(u'.', 0, 0);
}

} // namespace rating
