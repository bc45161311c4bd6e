// Cost of the work spread over the cores: who sees whom for the view files
// (32 vehicles at "x1" and "x5"), the view pictures of 32 vehicles at "x1",
// and the zoom change's piece rendering at "x20" on the demo game; each with
// one thread, eight, and every core (fils:0).
//
//   ./build/bench/bench_vues

#include "export/image_vue.h"
#include "export/visibles.h"
#include "files/config.h"
#include "files/pieces.h"
#include "view/dessin.h"
#include "view/fond.h"
#include "view/parallele.h"
#include "view/rendu.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace vorlan;

namespace {

const QString demo = QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo");

// The demo game as the window holds it (801 pixels wide at "x1"), with
// copies of its vehicles spread over the board with a fixed seed up to
// `vehicules`, played in a folder of its own.
struct partie {
    plateau p;
    QTemporaryDir sortie;

    explicit partie(int vehicules)
    {
        QDir::setCurrent(demo);
        config c;
        if (!lire_config(QStringLiteral("config.txt"), c, nullptr) || !lire_fichier_voitures("cars.txt", p.voitures)) {
            std::fprintf(stderr, "bench_vues needs examples/demo\n");
            std::exit(1);
        }
        lire_fichier_decors(QStringLiteral("decors.txt"), p.decors);
        p.Lefond = std::make_shared<const QImage>(QImage(c.image).convertToFormat(QImage::Format_RGB32));
        p.largeur_plateau = c.largeur_plateau;
        p.hauteur_plateau = c.hauteur_plateau;
        p.origine_x = c.origine_x;
        p.origine_y = c.origine_y;
        p.largeur_carte = 1695;
        p.hauteur_carte = static_cast<float>(1695 * p.hauteur_plateau / p.largeur_plateau);
        p.zoom_initial = 801.0 * 15 / 1695;
        p.objet_courant = p.decors.Count() > 0 ? 1 : 0;
        // Work in a copy of the game, where each added vehicle gets a
        // picture file of its own, hence a view picture of its own.
        QDir::setCurrent(sortie.path());
        for (const QString& f : QDir(demo).entryList(QDir::Files))
            QFile::copy(demo + QLatin1Char('/') + f, f);
        std::mt19937 gen(32);
        std::uniform_real_distribution<double> x(1, p.largeur_plateau - 1), y(1, p.hauteur_plateau - 1),
            a(-3.14, 3.14);
        const int modeles = p.voitures.Count();
        for (int i = modeles + 1; i <= vehicules; ++i) {
            const zepion& m = p.voitures.Item((i - 1) % modeles + 1);
            const std::string f = "v" + std::to_string(i) + ".png";
            QFile::copy(QString::fromStdString(m.fichier()), QString::fromStdString(f));
            p.voitures.Add(x(gen), y(gen), a(gen), m.w(), m.h(), m.Notes() + std::to_string(i), f,
                           0, 0, 0, 0);
        }
        zoomer(1);
    }

    void zoomer(double k)
    {
        p.zoom = k * p.zoom_initial;
        p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * p.zoom));
    }
};

// ecrire_vues: who sees whom, then the view files.
void BM_vues_fils(benchmark::State& state)
{
    partie g(32);
    g.zoomer(static_cast<double>(state.range(0)));
    const int fils = static_cast<int>(state.range(1));
    const echelle e{g.p.W(), g.p.H(), g.p.largeur_plateau, g.p.hauteur_plateau};
    const plateau& lecture = g.p;
    const echantillonneur couleur = [&lecture](double x, double y) { return couleur_fond(lecture, x, y); };
    for (auto _ : state) {
        const resultat_visibles r = ecrire_vues(g.p.voitures, e, couleur, QLatin1Char('.'), {}, fils);
        benchmark::DoNotOptimize(r.fichiers.size());
    }
    state.counters["threads"] = nombre_fils(fils);
}
BENCHMARK(BM_vues_fils)
    ->ArgsProduct({{1, 5}, {1, 8, 0}})
    ->ArgNames({"x", "fils"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 32 view pictures at "x1" (board, scenery, shade, vehicles, title,
// PNG files), from the lists of the view files.
void BM_images_vues(benchmark::State& state)
{
    partie g(32);
    const echelle e{g.p.W(), g.p.H(), g.p.largeur_plateau, g.p.hauteur_plateau};
    const plateau& lecture = g.p;
    const echantillonneur couleur = [&lecture](double x, double y) { return couleur_fond(lecture, x, y); };
    const resultat_visibles vues = ecrire_vues(g.p.voitures, e, couleur, QLatin1Char('.'));
    options_vue o;
    o.fils = static_cast<int>(state.range(0));
    o.tour = 12;
    int images = 0;
    for (auto _ : state) {
        g.p.forget_pictures(); // decoded again, as on a first export
        const resultat_visibles r = ecrire_images_vues(g.p, vues.vus, o);
        if (!r.ok())
            state.SkipWithError(r.erreurs.first().toStdString().c_str());
        images = static_cast<int>(r.fichiers.size());
    }
    state.counters["images"] = images;
    state.counters["threads"] = nombre_fils(o.fils);
}
BENCHMARK(BM_images_vues)->ArgName("fils")->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom change's rebuild of the persistent layer with every piece rendered
// again (the render cache emptied, as a real change of scale does).
void BM_zoom_fils(benchmark::State& state)
{
    partie g(6);
    g.zoomer(static_cast<double>(state.range(0)));
    const int fils = static_cast<int>(state.range(1));
    for (auto _ : state) {
        g.p.zoom_rendu = 0;
        for (auto& b : g.p.imgcars)
            b.rendu = false;
        for (auto& b : g.p.imgobjs)
            b.rendu = false;
        reconstruire_si_zoom(g.p, {}, fils);
    }
    state.counters["threads"] = nombre_fils(fils);
}
BENCHMARK(BM_zoom_fils)
    ->ArgsProduct({{20}, {1, 8, 0}})
    ->ArgNames({"x", "fils"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One large picture turned (the demo's container at "x20": 500 x 1335
// pixels), at a right angle and at 30 degrees.
void BM_tourner_fils(benchmark::State& state)
{
    QImage src(500, 1335, QImage::Format_RGB32);
    src.fill(QColor(120, 90, 60));
    const double theta = state.range(0) == 90 ? -1.5707963267948966 : 0.5235987755982988;
    const int fils = static_cast<int>(state.range(1));
    for (auto _ : state) {
        image_tournee r = tourner_image(src, 7500, 20025, theta, fils);
        benchmark::DoNotOptimize(r.image.constBits());
    }
    state.counters["threads"] = nombre_fils(fils);
}
BENCHMARK(BM_tourner_fils)
    ->ArgsProduct({{90, 30}, {1, 8}})
    ->ArgNames({"degres", "fils"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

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
