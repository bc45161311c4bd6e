// Cost of the board view: a redraw and a zoom change at "x1", "x5" and
// "x20", the memory held at "x20", and the picture rotation against Qt's own,
// by the way the processor takes and by each way it runs.
//
//   ./build/bench/bench_view
//
// The game is the bundled demo (examples/demo).

#include "principal.h"

#include "game/chargement.h"
#include "model/pi.h"
#include "view/dessin.h"
#include "view/fond.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace vorlan;

namespace {

QImage motif(int w, int h, QColor fond, QColor trait)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    g.setBrush(fond);
    g.setPen(trait);
    g.drawRect(w / 10, h / 20, w - w / 5 - 1, h - h / 10 - 1);
    g.fillRect(w / 4, h / 10, w / 2, h / 6, trait);
    return img;
}

// The one game every benchmark works on, as the window holds it: the
// bundled demo, loaded and laid out as at start-up.
struct banc {
    jeu le_jeu;
    plateau p{le_jeu};

    banc()
    {
        const resultat r = charger_jeu(QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"),
                                       QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), le_jeu);
        if (!r) {
            std::fprintf(stderr, "bench_view: %s\n", r.message.toLocal8Bit().constData());
            std::exit(1);
        }
        p.mise_en_place(largeur_fenetre_initiale);
        std::fprintf(stderr, "game: examples/demo, %d vehicles, %d scenery pieces\n",
                     le_jeu.voitures.Count(), le_jeu.decors.Count());
    }

    // The zoom command and the first part of the window's layout on a resize.
    void zoomer(double k)
    {
        p.zoom = k * p.zoom_initial;
        p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte),
                       static_cast<float>(p.hauteur_carte * p.zoom));
        reconstruire_si_zoom(p, {});
        rafraichir_plateau(p);
    }

    // The 800 x 560 pixel viewport, over the selected vehicle.
    QPoint origine() const
    {
        QPoint o(0, 0);
        if (p.j.voitures.Count() > 0) {
            const zepion& v = p.j.voitures.Item(p.j.voiture_courante);
            const repere e = p.echelle();
            o = QPoint(static_cast<int>(e.x_vue(v.Posx()) / twips_par_pixel) - 400,
                       static_cast<int>(e.y_vue(v.Posy()) / twips_par_pixel) - 280);
        }
        o.setX(std::clamp(o.x(), 0, std::max(0, p.Map.pixel_width() - 800)));
        o.setY(std::clamp(o.y(), 0, std::max(0, p.Map.pixel_height() - 560)));
        return o;
    }
};

banc& le_jeu()
{
    static banc j;
    return j;
}

QImage ecran(800, 560, QImage::Format_RGB32);

// What the screen's paint does after a redraw.
void peindre_ecran(banc& j)
{
    j.p.Map.render(ecran, j.origine());
    benchmark::DoNotOptimize(ecran.constBits());
}

void BM_redraw(benchmark::State& state)
{
    banc& j = le_jeu();
    j.zoomer(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        rafraichir_plateau(j.p);
        peindre_ecran(j);
    }
    state.counters["Map_px_large"] = j.p.Map.pixel_width();
    state.counters["VmRSS_Mo"] = rss_mo();
}

// A turn of the selected vehicle: its picture is rotated again each time.
void BM_redraw_apres_virage(benchmark::State& state)
{
    banc& j = le_jeu();
    j.zoomer(static_cast<double>(state.range(0)));
    if (j.p.j.voitures.Count() == 0) {
        state.SkipWithError("no vehicle");
        return;
    }
    zepion& v = j.p.j.voitures.Item(j.p.j.voiture_courante);
    const double a0 = v.Angle();
    int n = 0;
    for (auto _ : state) {
        v.set_Angle(a0 + (++n % 2 ? PI / 12 : 0));
        rafraichir_plateau(j.p);
        peindre_ecran(j);
    }
    v.set_Angle(a0);
    rafraichir_plateau(j.p);
}

// A zoom change: persistent layer rebuilt and every piece rendered again
// (the render cache emptied, as a real change of scale does), then the
// redraw and the paint.
void BM_zoom(benchmark::State& state)
{
    banc& j = le_jeu();
    j.zoomer(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        for (auto& b : j.p.imgcars)
            b.rendu = false;
        for (auto& b : j.p.imgobjs)
            b.rendu = false;
        reconstruire(j.p, {});
        rafraichir_plateau(j.p);
        peindre_ecran(j);
    }
    state.counters["VmRSS_Mo"] = rss_mo();
}

// Samples of the rotation of a 200 x 400 picture: (2 SW + 1) (2 SH + 1).
constexpr double echantillons = (2.0 * 200 + 1) * (2.0 * 400 + 1);

QImage voiture_200x400()
{
    return motif(200, 400, QColor(30, 120, 200), QColor(10, 10, 10));
}

void BM_tourner_image(benchmark::State& state)
{
    const QImage src = voiture_200x400();
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image_tournee r = tourner_image(src, 3000, 6000, PI / 6);
        benchmark::DoNotOptimize(r.image.constBits());
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ns_par_echantillon"] = ns / state.iterations() / echantillons;
}

// The same turn by each way (noyau_rotation, by its index), for the figures
// of docs/performance.md; a way this processor cannot run is skipped.
void BM_noyau_rotation(benchmark::State& state)
{
    const noyau_rotation k = noyaux_rotation[state.range(0)];
    state.SetLabel(nom_noyau(k));
    if (const resultat r = noyau_possible(k); !r) {
        state.SkipWithError(r.message.toStdString().c_str());
        return;
    }
    const QImage src = voiture_200x400();
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        image_tournee r = tourner_image(src, 3000, 6000, PI / 6, 1, k);
        benchmark::DoNotOptimize(r.image.constBits());
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ns_par_echantillon"] = ns / state.iterations() / echantillons;
}

void BM_qt_transformed(benchmark::State& state)
{
    const QImage src = voiture_200x400();
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QImage r = src.transformed(QTransform().rotate(30), Qt::FastTransformation);
        benchmark::DoNotOptimize(r.constBits());
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    // Per sample of the half-pixel grid of tourner_image, for comparison.
    state.counters["ns_par_echantillon"] = ns / state.iterations() / echantillons;
}

} // namespace

// A 48 x 32 inch board scanned at 150 dpi, 7200 x 4800 pixels: start-up
// (decoding included), a zoom change to x20 and a redraw there, with the
// memory held.
struct grand_plateau {
    QTemporaryDir dossier;
    grand_plateau()
    {
        QImage big(7200, 4800, QImage::Format_RGB32);
        big.fill(QColor(200, 190, 150));
        QPainter(&big).fillRect(3500, 0, 200, 4800, Qt::black);
        big.save(dossier.filePath("grand.png"));
        const QString demo = QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo");
        for (const QString& f : QDir(demo).entryList(QDir::Files))
            if (f != QLatin1String("config.txt"))
                QFile::copy(demo + "/" + f, dossier.filePath(f));
        QFile c(dossier.filePath("config.txt"));
        c.open(QIODevice::WriteOnly);
        c.write("48;32;0;0;grand.png\r\n");
    }
};

grand_plateau& le_grand()
{
    static grand_plateau g;
    return g;
}

void BM_grand_demarrage(benchmark::State& state)
{
    grand_plateau& g = le_grand();
    for (auto _ : state) {
        jeu le_jeu;
        (void)charger_jeu(g.dossier.path(), "cars.txt", "decors.txt", le_jeu);
        plateau p(le_jeu);
        vue_initiale(p, largeur_fenetre_initiale);
        benchmark::DoNotOptimize(p.Map.operation_count(couche::persistante));
    }
    state.counters["VmRSS_Mo"] = rss_mo();
}

void BM_grand_zoom_x20(benchmark::State& state)
{
    grand_plateau& g = le_grand();
    jeu le_jeu;
    (void)charger_jeu(g.dossier.path(), "cars.txt", "decors.txt", le_jeu);
    plateau p(le_jeu);
    vue_initiale(p, largeur_fenetre_initiale);
    QImage vue(800, 560, QImage::Format_RGB32);
    bool x20 = false;
    for (auto _ : state) {
        x20 = !x20;
        p.zoom = (x20 ? 20 : 1) * p.zoom_initial;
        p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * p.zoom));
        reconstruire_si_zoom(p, {});
        rafraichir_plateau(p);
        p.Map.render(vue, QPoint(p.Map.pixel_width() / 2, p.Map.pixel_height() / 2));
        benchmark::DoNotOptimize(vue.constBits());
    }
    state.counters["VmRSS_Mo"] = rss_mo();
}

// The big board's redraw at a zoom of k times "x1", an 800 x 560 viewport
// painted from `origine` (relative to Map's pixel size).
void redraw_grand(benchmark::State& state, double k, double origine)
{
    grand_plateau& g = le_grand();
    jeu le_jeu;
    (void)charger_jeu(g.dossier.path(), "cars.txt", "decors.txt", le_jeu);
    plateau p(le_jeu);
    vue_initiale(p, largeur_fenetre_initiale, k);
    QImage vue(800, 560, QImage::Format_RGB32);
    const QPoint o(static_cast<int>(p.Map.pixel_width() * origine), static_cast<int>(p.Map.pixel_height() * origine));
    for (auto _ : state) {
        rafraichir_plateau(p);
        p.Map.render(vue, o);
        benchmark::DoNotOptimize(vue.constBits());
    }
    state.counters["VmRSS_Mo"] = rss_mo();
}

void BM_grand_redraw_x20(benchmark::State& state)
{
    redraw_grand(state, 20, 0.5);
}

// The redraw at "x1" of the big board, to set beside BM_redraw/x:1 of the
// demo's board: the same pieces, the whole of Map in the viewport.
void BM_grand_redraw_x1(benchmark::State& state)
{
    redraw_grand(state, 1, 0);
}

BENCHMARK(BM_grand_demarrage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_grand_zoom_x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grand_redraw_x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grand_redraw_x1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_redraw)->Arg(1)->Arg(5)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_redraw_apres_virage)->Arg(1)->Arg(5)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zoom)->Arg(1)->Arg(5)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tourner_image)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_qt_transformed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_noyau_rotation)->DenseRange(1, std::size(noyaux_rotation) - 1)->ArgName("noyau")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
