#include "office/chat/text/FaceInput.h"

QString FaceInput::edited(const QString &input, const QString &faceCode, bool isDelete)
{
    if (!isDelete)
        return faceCode.isEmpty() ? input : input + faceCode + QLatin1Char(' ');
    if (input.isEmpty())
        return input;
    // A face code followed by its space: cut before the code's "[", and with it whatever
    // was typed after it.
    if (input.size() >= 2 && input.at(input.size() - 2) == QLatin1Char(']')) {
        const qsizetype open = input.lastIndexOf(QLatin1Char('['));
        if (open >= 0)
            return input.left(open);
    }
    // One character; a character outside the basic plane goes whole, not half a pair.
    const qsizetype last = input.size() - 1;
    if (last >= 1 && input.at(last).isLowSurrogate() && input.at(last - 1).isHighSurrogate())
        return input.left(last - 1);
    return input.left(last);
}
