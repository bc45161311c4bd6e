// Cost of the drivers' orders: checking and playing 6 vehicles x 8 phases x
// 4 commands on the demo game through the game in progress, with the
// contacts of every command and its journal line, without the redraws.
//
//   ./build/bench/bench_ordres
//
// The demo game is copied to a temporary folder (TMPDIR, /tmp by default).
#include "principal.h"

#include "model/generateur.h"
#include "partie/jeu_ordres.h"
#include "partie/partie.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace vorlan;

namespace {

// Each vehicle's four commands of a phase, turning and coming back so that
// the vehicles stay on the board however many phases are played.
const char* const kLignes[] = {"s d q x", "s q d x", "z c w x", "s 2 D Q", "x s w c", "\"Pivot Droit 15°\" s mnu_g1 x"};

QString texte_ordres(const jeu& j)
{
    QString t;
    for (int p = 1; p <= 8; ++p) {
        t += QStringLiteral("phase %1\n").arg(p);
        int i = 0;
        for (const zepion& v : j.voitures)
            t += QString::fromStdString(v.Notes()) + QStringLiteral(" : ") + QString::fromUtf8(kLignes[i++ % 6]) +
                 QLatin1Char('\n');
    }
    return t;
}

void copier(const QString& de, const QString& vers)
{
    for (const QString& f : QDir(de).entryList(QDir::Files))
        QFile::copy(de + QLatin1Char('/') + f, vers + QLatin1Char('/') + f);
}

void ordres_du_tour(benchmark::State& s)
{
    QTemporaryDir dir;
    copier(QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"), dir.path());
    generateur g(3);
    partie p(g);
    if (const resultat r = p.ouvrir(dir.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")); !r) {
        std::fprintf(stderr, "bench_ordres: %s\n", r.message.toLocal8Bit().constData());
        std::exit(1);
    }
    const QString texte = texte_ordres(p.le_jeu());
    std::size_t contacts = 0;
    for (auto _ : s) {
        const ordres o = lire_ordres(texte, p.le_jeu());
        joueur_ordres j(p, o, 1);
        std::vector<rapport_phase> r;
        if (!o.bon() || !j.jouer_tout(r)) {
            s.SkipWithError("the orders did not play");
            break;
        }
        for (const rapport_phase& ph : r)
            contacts += ph.contacts.size();
        // Back to the start for the next run, out of the timing.
        s.PauseTiming();
        while (j.phase_annulable())
            (void)j.annuler_phase();
        s.ResumeTiming();
    }
    s.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
    s.counters["commandes"] = 6 * 8 * 4;
}

} // namespace

BENCHMARK(ordres_du_tour)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
