/*
 * Sets up the application, preloads the sounds, builds the window and the drill on top of them,
 * then runs the event loop. The loop's exit status is kept outside both blocks so that it can be
 * returned after the teardown.
 */
#include <QApplication>

#include "application_setup.h"
#include "built_in_media.h"
#include "drill.h"
#include "sound_output.h"
#include "window_layer.h"

// The nested blocks fix the teardown order: drill goes before the layer it was built on, and both
// go before sound, which the layer's callback captures by reference.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zindrav::set_up_application(app);
    const zindrav::Media media = zindrav::built_in_media();

    int status = 0;
    {
        zindrav::SoundOutput sound;
        for (zindrav::ByteView wav : {media.hit_sound, media.error_sound, media.poor_sound}) sound.preload(wav);
        for (zindrav::ByteView wav : media.streak_sound) sound.preload(wav);

        {
            zindrav::WindowLayer layer(media, [&sound](zindrav::ByteView wav) { sound.play(wav); });
            zindrav::Drill drill(layer, media);
            layer.bind(drill);
            layer.start();
            status = QApplication::exec();
        }
        // The window is gone; now every sound still playing stops.
        sound.close();
    }
    return status;
}
