#pragma once

#include <QString>

class MQuickView;

// A panel shown on its own in a view whose context the screenshot program has
// filled, grabbed into a PNG file once it has drawn.
class ShotPanel
{
public:
    // Loads `source` into `view`, in the dark theme or the light one, shows it and
    // runs the event loop until the picture is written to `output`. Answers the
    // program's exit code: 0 when the picture is written.
    static int render(MQuickView& view, const QString& source, bool dark, const QString& output);
};
