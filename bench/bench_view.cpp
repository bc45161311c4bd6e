// Cost of the board view: a redraw and a zoom change at "x1", "x5" and
// "x20", the memory held at "x20", and the picture rotation against Qt's own.
//
//   ./build/bench/bench_view
//
// The game is the bundled demo (examples/demo) when it is there, otherwise a
// stand-in of the same shape made in a temporary folder.

#include "files/config.h"
#include "files/pieces.h"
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
#include <memory>
#include <string>

using namespace vorlan;

namespace {

// Resident memory of this process in megabytes.
double rss_mo()
{
    std::ifstream f("/proc/self/status");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind("VmRSS:", 0) == 0)
            return std::stod(ligne.substr(6)) / 1024.0;
    return 0;
}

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

// A 48 x 32 inch board of 1440 x 960 pixels, six vehicles of 1 x 2 inches
// with 60 x 120 pixel pictures, four scenery pieces.
void fabriquer_substitut(plateau& p, const QString& dossier)
{
    QImage board(1440, 960, QImage::Format_RGB32);
    {
        QPainter g(&board);
        g.fillRect(board.rect(), QColor(200, 190, 150));
        for (int i = 0; i < 40; ++i)
            g.fillRect((i * 337) % 1400, (i * 211) % 920, 60, 40, QColor(120 + i * 3, 160, 100));
        g.setPen(QPen(QColor(90, 90, 90), 12));
        g.drawLine(0, 480, 1440, 480);
        g.drawLine(720, 0, 720, 960);
    }
    const QString nom_fond = dossier + "/plateau.bmp";
    board.save(nom_fond);
    p.Lefond = std::make_shared<const QImage>(QImage(nom_fond).convertToFormat(QImage::Format_RGB32));
    p.largeur_plateau = 48;
    p.hauteur_plateau = 32;
    p.origine_x = 0;
    p.origine_y = 0;
    for (int i = 1; i <= 6; ++i) {
        const QString f = QString("%1/voiture%2.png").arg(dossier).arg(i);
        motif(60, 120, QColor(40 * i, 200 - 20 * i, 120), Qt::black).save(f);
        const std::string nom = QString("V%1").arg(i).toStdString();
        p.voitures.Add(6 + 7 * i, 8 + 3 * i, 0.4 * i, 1, 2, nom,
                       f.toStdString(), 0, 0, 0, 0);
    }
    const struct { double x, y, w, h; } decors[4] = {
        {10, 24, 4, 3}, {30, 26, 6, 2}, {40, 10, 3, 3}, {22, 6, 5, 2},
    };
    for (int i = 0; i < 4; ++i) {
        const QString f = QString("%1/decor%2.png").arg(dossier).arg(i + 1);
        const auto& d = decors[i];
        motif(static_cast<int>(d.w * 30), static_cast<int>(d.h * 30), QColor(90, 90, 90),
              QColor(40, 40, 40)).save(f);
        p.decors.Add(d.x, d.y, 0.3 * i, d.w, d.h, "", f.toStdString(), 0, 0, 0, 0);
    }
}

bool charger_demo(plateau& p, const QString& dossier)
{
    if (!QFile::exists(dossier + "/config.txt"))
        return false;
    QDir::setCurrent(dossier);
    config c;
    if (!lire_config("config.txt", c, nullptr))
        return false;
    QImage board(c.image);
    if (board.isNull())
        return false;
    p.Lefond = std::make_shared<const QImage>(board.convertToFormat(QImage::Format_RGB32));
    p.largeur_plateau = c.largeur_plateau;
    p.hauteur_plateau = c.hauteur_plateau;
    p.origine_x = c.origine_x;
    p.origine_y = c.origine_y;
    if (!lire_fichier_voitures("cars.txt", p.voitures))
        return false;
    lire_fichier_decors("decors.txt", p.decors);
    return true;
}

// The one game every benchmark works on, as the window holds it.
struct jeu {
    QTemporaryDir dossier;
    plateau p;
    bool demo = false;

    jeu()
    {
        demo = charger_demo(p, QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"));
        if (!demo) {
            p.voitures.clean_collection();
            p.decors.clean_collection();
            fabriquer_substitut(p, dossier.path());
        }
        p.largeur_carte = 1695;
        p.hauteur_carte = static_cast<float>(1695 * p.hauteur_plateau / p.largeur_plateau);
        p.zoom_initial = 801.0 * 15 / 1695;
        p.voiture_courante = 1;
        p.objet_courant = p.decors.Count() > 0 ? 1 : 0;
        std::fprintf(stderr, "game: %s, %d vehicles, %d scenery pieces\n",
                     demo ? "examples/demo" : "stand-in", p.voitures.Count(), p.decors.Count());
    }

    // The zoom command and the first part of the Resize handling.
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
        if (p.voitures.Count() > 0) {
            const zepion& v = p.voitures.Item(p.voiture_courante);
            o = QPoint(static_cast<int>(v.Posx() * p.W() / p.largeur_plateau / 15) - 400,
                       static_cast<int>((p.hauteur_plateau - v.Posy()) * p.H() / p.hauteur_plateau / 15) - 280);
        }
        o.setX(std::clamp(o.x(), 0, std::max(0, p.Map.pixel_width() - 800)));
        o.setY(std::clamp(o.y(), 0, std::max(0, p.Map.pixel_height() - 560)));
        return o;
    }
};

jeu& le_jeu()
{
    static jeu j;
    return j;
}

QImage ecran(800, 560, QImage::Format_RGB32);

// What the screen's paint does after a redraw.
void peindre_ecran(jeu& j)
{
    j.p.Map.render(ecran, j.origine());
    benchmark::DoNotOptimize(ecran.constBits());
}

void BM_redraw(benchmark::State& state)
{
    jeu& j = le_jeu();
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
    jeu& j = le_jeu();
    j.zoomer(static_cast<double>(state.range(0)));
    if (j.p.voitures.Count() == 0) {
        state.SkipWithError("no vehicle");
        return;
    }
    zepion& v = j.p.voitures.Item(j.p.voiture_courante);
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
    jeu& j = le_jeu();
    j.zoomer(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        j.p.zoom_rendu = 0;
        for (auto& b : j.p.imgcars)
            b.rendu = false;
        for (auto& b : j.p.imgobjs)
            b.rendu = false;
        reconstruire_si_zoom(j.p, {});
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

BENCHMARK(BM_redraw)->Arg(1)->Arg(5)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_redraw_apres_virage)->Arg(1)->Arg(5)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zoom)->Arg(1)->Arg(5)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tourner_image)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_qt_transformed)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
