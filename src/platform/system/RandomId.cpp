/*
 * Draws 128 bits from Qt's global generator, then fixes six of them as version and variant,
 * leaving 122 random.
 */
#include "platform/system/RandomId.h"

#include <QRandomGenerator>

namespace randomid {

QUuid make()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    QUuid id(words[0], quint16(words[1]), quint16(words[1] >> 16), uchar(words[2]), uchar(words[2] >> 8),
             uchar(words[2] >> 16), uchar(words[2] >> 24), uchar(words[3]), uchar(words[3] >> 8),
             uchar(words[3] >> 16), uchar(words[3] >> 24));
    id.data3 = quint16((id.data3 & 0x0FFF) | 0x4000);  // version 4: random
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    id.data4[0] = uchar((id.data4[0] & 0x3F) | 0x80);  // the RFC 4122 variant
    return id;
}

} // namespace randomid
