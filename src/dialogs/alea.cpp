#include "dialogs/alea.h"

#include "model/generateur.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace vorlan {

namespace {
QPointer<alea> ouvert;
}

alea::alea(generateur& g, QWidget* parent)
    : QWidget(parent, Qt::Window),
      reseed_([&g] { g.reseed(); }),
      draw_([&g] { return g(); })
{
    setObjectName(QStringLiteral("alea"));
    setWindowTitle(QStringLiteral("Alea"));
    // Closing unloads the window: the next opening starts a new history.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(448, 311); // 6720 x 4665 twips

    auto* options = new QGridLayout;
    options->setVerticalSpacing(2);
    for (int k = 0; k < 20; ++k) {
        auto* b = new QRadioButton(QString::number(k + 1) + QStringLiteral(" D"), this);
        b->setObjectName(QStringLiteral("Option1(%1)").arg(k));
        // Not exclusive, so the clicked button can be cleared after its roll.
        b->setAutoExclusive(false);
        options->addWidget(b, k % 10, k / 10);
        connect(b, &QRadioButton::clicked, this, [this, k] {
            lancer(k + 1);
            Option1[k]->setChecked(false);
        });
        Option1[k] = b;
    }

    auto* Label2 = new QLabel(QStringLiteral("SOMME"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont grand = Label2->font();
    grand.setPointSizeF(grand.pointSizeF() * 2);
    grand.setBold(true);
    Label2->setFont(grand);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFont(grand);

    auto* Label3 = new QLabel(QStringLiteral("Nombre de dès"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));

    auto* Label1 = new QLabel(QStringLiteral("Résultats"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // A line of twenty dice is longer than the box: it wraps, shown whole.
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Command1 = new QPushButton(QStringLiteral("Alea jacta est"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    auto* haut = new QGridLayout;
    haut->addWidget(Label2, 0, 0);
    haut->addWidget(Text2, 1, 0);
    haut->addWidget(Label3, 0, 1, Qt::AlignBottom);
    haut->addWidget(Text3, 1, 1);

    auto* droite = new QVBoxLayout;
    droite->addLayout(haut);
    droite->addWidget(Label1);
    droite->addWidget(Text1, 1);
    droite->addWidget(Command1);

    auto* tout = new QHBoxLayout(this);
    tout->addLayout(options);
    tout->addLayout(droite, 1);
}

alea* alea::ouvrir(generateur& g, QWidget* parent)
{
    if (!ouvert)
        ouvert = new alea(g, parent);
    ouvert->show();
    ouvert->raise();
    ouvert->activateWindow();
    return ouvert;
}

alea* alea::instance()
{
    return ouvert;
}

void alea::closeEvent(QCloseEvent* event)
{
    // Forget this window now: its deletion is deferred, and an opening in
    // between must start a new history.
    if (ouvert == this)
        ouvert.clear();
    QWidget::closeEvent(event);
}

void alea::set_tirage(std::function<void()> reseed, std::function<double()> draw)
{
    reseed_ = std::move(reseed);
    draw_ = std::move(draw);
}

QString alea::lancer(int n)
{
    reseed_();
    QString ligne = QStringLiteral("Résultat des ") + QString::number(n) + QStringLiteral(" dés : ");
    int somme = 0;
    for (int i = 0; i < n; ++i) {
        // r in [0, 1): even the largest double below 1 times 6 stays below 6.
        const int d = static_cast<int>(std::floor(draw_() * 6)) + 1;
        ligne += QString::number(d) + QLatin1Char(' ');
        somme += d;
    }
    ligne += QStringLiteral(" = ") + QString::number(somme);
    historique_ = ligne + QStringLiteral("\r\n") + historique_;
    // The box shows plain line breaks; CR LF would show as two.
    Text1->setPlainText(QString(historique_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text2->setText(QString::number(somme));
    Text3->setText(QString::number(n));
    emit lance(n, ligne);
    return ligne;
}

} // namespace vorlan
