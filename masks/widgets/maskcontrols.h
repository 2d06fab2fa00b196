#pragma once
// The section form's own controls: two labels (a piece of page text, the
// caption or description beside a field) and the six input controls a field
// gets by its input type. They hold no logic: each input control and the
// caption label keep their field object (the "Tag"), and hand the events they
// do not handle themselves to it first (the field answers the hint request).

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

class TMaskObj;

// A control that knows its field object (nullptr: it behaves as its base).
class TControlloCampo {
public:
    TMaskObj* Campo = nullptr;
    // Whether the field's drop-down is open (the hint is not shown then).
    bool PopupAperto = false;
    // The look the fields' style draws the edit in (stilecampi.h); -1 for
    // the plain look.
    int Aspetto = -1;

protected:
    // The field's hint on a tool-tip request; true when it showed one.
    bool MostraHintCampo(QWidget* controllo, QEvent* evento);
};

class TMaskLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMaskLabel(QWidget* parent = nullptr);
    int Sezione = 0;
    // The tilde style: button face, 8 points, $984E00, bold.
    int TildeColor = -1;
    int TildeFontSize = 8;
    int TildeFontColor = 0x984E00;
    int TildeFontStyle = 1;
    // The colour of the text when the label is not highlighted.
    QColor ColoreTesto;
    void Evidenzia(bool attiva);
    // The colour the text is drawn in (invalid: the palette's).
    QColor Colore() const { return mostrato_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool disegnaTesto() const;
    QColor mostrato_;
};

class TMaskLabelInput : public QLabel, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskLabelInput(QWidget* parent = nullptr);
    QString CurrValue;

protected:
    bool event(QEvent* e) override;
};

class TMaskCheckBox : public QCheckBox, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskCheckBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

class TMaskMemo : public QPlainTextEdit, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskMemo(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

class TMaskTextEdit : public QLineEdit, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskTextEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

// A text edit with a drop-down button at its right edge (value list or calendar).
class TMaskPopupEdit : public QLineEdit, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskPopupEdit(QWidget* parent = nullptr);
    QToolButton* Freccia = nullptr;

signals:
    void apriPopup();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

class TMaskCurrencyEdit : public QLineEdit, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskCurrencyEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

class TMaskButton : public QPushButton, public TControlloCampo {
    Q_OBJECT
public:
    explicit TMaskButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

// The field object of a control (nullptr for any other widget).
TMaskObj* CampoDelControllo(const QWidget* w);
