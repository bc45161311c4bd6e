// Cost of the work spread over the cores: who sees whom for the view files
// (32 vehicles at "x1" and "x5"), the view pictures of 32 vehicles at "x1",
// and the zoom change's piece rendering at "x20" on the demo game; each with
// one thread, eight, and every core (fils:0).
//
//   ./build/bench/bench_vues

#include "principal.h"

#include "export/image_vue.h"
#include "export/visibles.h"
#include "game/chargement.h"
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
// `vehicules`, each with a picture file of its own (hence a view picture of
// its own), played in a scratch copy of its folder.
struct jeu_banc {
    QTemporaryDir sortie;
    jeu j;
    plateau p{j};

    explicit jeu_banc(int vehicules)
    {
        const QDir dossier(sortie.path());
        for (const QString& f : QDir(demo).entryList(QDir::Files))
            QFile::copy(demo + QLatin1Char('/') + f, dossier.filePath(f));
        const resultat r = charger_jeu(sortie.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), j);
        if (!r) {
            std::fprintf(stderr, "bench_vues: %s\n", r.message.toLocal8Bit().constData());
            std::exit(1);
        }
        p.mise_en_place(largeur_fenetre_initiale);
        std::mt19937 gen(32);
        std::uniform_real_distribution<double> x(1, j.largeur_plateau - 1), y(1, j.hauteur_plateau - 1),
            a(-3.14, 3.14);
        const int modeles = j.voitures.Count();
        for (int i = modeles + 1; i <= vehicules; ++i) {
            const zepion& m = j.voitures.Item((i - 1) % modeles + 1);
            const std::string f = "v" + std::to_string(i) + ".png";
            QFile::copy(dossier.filePath(QString::fromStdString(m.fichier())),
                        dossier.filePath(QString::fromStdString(f)));
            j.voitures.Add({.Posx = x(gen), .Posy = y(gen), .Angle = a(gen), .w = m.w(), .h = m.h(),
                            .Notes = m.Notes() + std::to_string(i), .fichier = f});
        }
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
    jeu_banc g(32);
    g.zoomer(static_cast<double>(state.range(0)));
    const int fils = static_cast<int>(state.range(1));
    const repere e = g.p.echelle();
    const plateau& lecture = g.p;
    const echantillonneur couleur = [&lecture](double x, double y) { return couleur_fond(lecture, x, y); };
    for (auto _ : state) {
        const resultat_visibles r = ecrire_vues(g.j.voitures, e, couleur, QLatin1Char('.'), {}, g.j.dossier, fils);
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
    jeu_banc g(32);
    const repere e = g.p.echelle();
    const plateau& lecture = g.p;
    const echantillonneur couleur = [&lecture](double x, double y) { return couleur_fond(lecture, x, y); };
    const resultat_visibles vues = ecrire_vues(g.j.voitures, e, couleur, QLatin1Char('.'), {}, g.j.dossier);
    options_vue o;
    o.image = echelle_initiale(g.p);
    o.fils = static_cast<int>(state.range(0));
    o.tour = 12;
    int images = 0;
    for (auto _ : state) {
        const resultat_visibles r = ecrire_images_vues(g.j, g.p.Map.background(), vues.vus, o);
        if (!r.ok())
            state.SkipWithError(r.erreurs.first().toStdString().c_str());
        images = static_cast<int>(r.images.size());
    }
    state.counters["images"] = images;
    state.counters["threads"] = nombre_fils(o.fils);
}
BENCHMARK(BM_images_vues)->ArgName("fils")->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom change's rebuild of the persistent layer with every piece rendered
// again (the render cache emptied, as a real change of scale does).
void BM_zoom_fils(benchmark::State& state)
{
    jeu_banc g(6);
    g.zoomer(static_cast<double>(state.range(0)));
    const int fils = static_cast<int>(state.range(1));
    for (auto _ : state) {
        for (auto& b : g.p.imgcars)
            b.rendu = false;
        for (auto& b : g.p.imgobjs)
            b.rendu = false;
        reconstruire(g.p, {}, fils);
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
// The band path on one thread (the whole picture as one band, then as eight
// bands one after the other) against the plain loop: what cutting costs.
void BM_bandes_un_fil(benchmark::State& state)
{
    QImage src(500, 1335, QImage::Format_RGB32);
    src.fill(QColor(120, 90, 60));
    const double theta = state.range(0) == 90 ? -1.5707963267948966 : 0.5235987755982988;
    const int bandes = static_cast<int>(state.range(1));
    for (auto _ : state) {
        rotation r(src, 7500, 20025, theta);
        if (bandes == 0)
            r.tout();
        else
            for (int b = 0; b < bandes; ++b)
                r.bande(b, bandes);
        benchmark::DoNotOptimize(r.resultat().image.constBits());
    }
}
BENCHMARK(BM_bandes_un_fil)
    ->ArgsProduct({{90, 30}, {0, 1, 8}})
    ->ArgNames({"degres", "bandes"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_tourner_fils)
    ->ArgsProduct({{90, 30}, {1, 8}})
    ->ArgNames({"degres", "fils"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
