#pragma once

class QQuickWindow;

// Puts a window's OpenGL context in the vertex array form its later frames draw
// with before its first frame draws. Mesa keeps the context's default vertex array
// object (the one Qt Quick's renderer points its attributes into) in a merged form
// until its fifth change, then in a per-attribute form for good; the two forms
// give llvmpipe vertex shaders with different vertex fetches, so every material
// drawn before the switch and again after it is compiled twice (about 25 ms each).
// The window's first frame holds more than four batches: without this its rounded
// frame and its texts compile their vertex shaders once more in mid-frame. A few
// empty draws with a changed attribute right after the scene graph's context is
// made do the switch at once (under a millisecond, nothing compiled); they leave
// every attribute array disabled and no buffer, program or error behind. With
// another driver the empty draws do nothing.
class VertexArrayWarmUp
{
public:
    // The changes a context needs: Mesa switches at its fifth.
    static constexpr int Changes = 6;

    // Runs prepare() on `window`'s render thread when its scene graph's OpenGL
    // context is made; nothing for another graphics interface.
    static void attachTo(QQuickWindow* window);
    // The empty draws on the current OpenGL context when it is desktop OpenGL of a
    // compatibility profile (whose default vertex array object takes attribute
    // pointers and draws without a program); nothing otherwise.
    static void prepare();
    // The contexts prepared so far in this process.
    static int preparedContexts();
};
