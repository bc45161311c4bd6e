#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vorlan {

class generateur;

// The dice roller: rolls 1 to 20 six-sided dice and keeps the history of
// the rolls, newest first, for as long as the window is open.
class alea : public QWidget {
    Q_OBJECT
public:
    explicit alea(generateur& g, QWidget* parent = nullptr);

    // Shows the open roller (brought to the front, history kept) or opens a
    // new one with an empty history.
    static alea* ouvrir(generateur& g, QWidget* parent = nullptr);
    // The open roller, or nullptr.
    static alea* instance();

    // One roll of n dice; returns the line added to the history.
    QString lancer(int n);

    // Replaces the generator's reseed and draw (tests force the dice).
    void set_tirage(std::function<void()> reseed, std::function<double()> draw);

    // The history exactly as kept: one line per roll, each ended by CR LF.
    const QString& historique() const { return historique_; }

signals:
    // A roll of n dice and its result line.
    void lance(int n, const QString& ligne);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> reseed_;
    std::function<double()> draw_;
    QString historique_;

    QRadioButton* Option1[20] = {};
    QPushButton* Command1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
};

} // namespace vorlan
