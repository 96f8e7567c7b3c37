/*
 * Records the address before answering, so refused ones are listed too.
 */
#include "FakeUrlOpener.h"

bool FakeUrlOpener::open(const QUrl& url)
{
    opened.append(url);
    return accepts;
}
