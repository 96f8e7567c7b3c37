/*
 * Runs each update on its own Kit7125Update, which lives only for that call.
 */
#include "VuqEcdApi.h"

#include "Kit7125Update.h"

extern "C" {

int _update_7125_fw(vuq_progress_callback callback, void* context, const unsigned char* image, int size, int mode)
{
    Kit7125Update update(callback, context);
    return update.run(image, size, mode);
}

} // extern "C"
