// The game's start-up as window/main.cpp does it, with the first-frame probe added.
#include <QApplication>

#include "application_setup.h"
#include "built_in_media.h"
#include "control_names.h"
#include "drill.h"
#include "sound_output.h"
#include "startup_probe.h"
#include "window_layer.h"

using zindrav::bench::phase;

int main(int argc, char** argv) {
    phase("main");
    const double run_seconds = zindrav::bench::run_seconds_argument(argc, argv);
    QApplication app(argc, argv);
    phase("QApplication");
    zindrav::set_up_application(app);
    phase("set_up_application");
    const zindrav::Media media = zindrav::built_in_media();
    int status = 0;
    {
        zindrav::SoundOutput sound;
        phase("SoundOutput");
        for (zindrav::ByteView wav : {media.hit_sound, media.error_sound, media.poor_sound}) sound.preload(wav);
        for (zindrav::ByteView wav : media.streak_sound) sound.preload(wav);
        phase("preload");
        {
            zindrav::WindowLayer layer(media, [&sound](zindrav::ByteView wav) { sound.play(wav); });
            phase("WindowLayer");
            zindrav::Drill drill(layer, media);
            layer.bind(drill);
            zindrav::bench::FirstFrameProbe probe(layer.window(), run_seconds);
            zindrav::DrillTimer* timer = layer.window().timer(zindrav::names::marker_timer);
            auto drill_tick = timer->on_tick;
            timer->on_tick = [&] {
                probe.count_tick();
                drill_tick();
            };
            layer.start();
            phase("start");
            status = QApplication::exec();
            layer.window().stop_timers();
        }
        sound.close();
    }
    return status;
}
