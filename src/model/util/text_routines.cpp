#include "model/util/text_routines.h"

int DetectTextEncoding(QByteArrayView Head)
{
    if (Head.startsWith("\xFF\xFE")) {
        return 2;
    }
    if (Head.startsWith("\xEF\xBB\xBF")) {
        return 3;
    }
    // ASCII text stored as UTF-16 has a zero high byte in every character.
    if (Head.size() < 4 || Head[3] != '\0') {
        return 1;
    }
    return 0;
}
