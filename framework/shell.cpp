/*
 * Opens, prints and starts programs, and gathers small screen helpers: stopwatch, busy cursor,
 * screen capture and colour parsing. Documents go through qrv::shellExecute, whose numeric answer
 * RunShellExecute turns into a result and, on request, a message; RunShellOpen, RunShellPrint and
 * RunShellOpenCmd only fix its arguments. Programs started directly are checked first, their
 * parameters split into a list by qrv::splitCommandLine, and a failure ends in ViewMessaggio plus
 * false or 0. The stopwatch start and the cursor flag are file-level state shared between calls,
 * so StartCronometro comes before GetTempoCronometro and SetCursoreSchermo before
 * RipristinaCursoreSchermo.
 */
#include "framework/shell.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <optional>

#include "framework/messages.h"
#include "platform/processes.h"
#include "platform/desktop.h"
#include "platform/system.h"

// Looks the code up in a fixed table, after a special case for printing, and falls back to the
// bare number: 8 is not listed and gives "Errore: 8".
QString TestoErroreShell(int Codice, const QString& FileName, const QString& Operazione)
{
    // The codes the desktop answers with, in the words of the system the
    // person has: its desktop's default programs and its print command.
    struct Voce { int codice; const char* testo; };
    static const Voce tabella[] = {
        {0, "Impossibile avviare il programma associato al file"},
        {2, "File non trovato"},
        {3, "Percorso non trovato"},
        {5, "Accesso negato al file specificato"},
        {11, "Il file non è un programma eseguibile"},
        {31, "Nessuna applicazione associata a questa estensione di file"},
    };
    // Must come before the table: code 31 there speaks of a missing application for the extension,
    // while for a print request the missing piece is the print command. It also keeps the PDF
    // viewer hint out of print failures.
    if (Codice == 31 && Operazione.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Nessun comando di stampa installato (lp): installare il sistema di stampa del computer");
    for (const Voce& v : tabella) {
        if (v.codice != Codice)
            continue;
        // The texts hold accented letters, so the bytes are decoded as UTF-8.
        QString t = QString::fromUtf8(v.testo);
        // A PDF without a viewer gets the advice first and the general text on the line below;
        // suffix() has no dot, and the upper case makes "a.pdf" and "a.PDF" equal.
        if (Codice == 31 && QFileInfo(FileName).suffix().toUpper() == QLatin1String("PDF"))
            t = QStringLiteral("Nessun programma per aprire i file PDF: installare un visualizzatore PDF "
                               "e sceglierlo come applicazione predefinita per i PDF")
                + QStringLiteral("\r\n") + t;
        return t;
    }
    return QStringLiteral("Errore: ") + QString::number(Codice);
}

bool RunShellExecute(const QString& FileName, bool ShowError, const QString& Operazione, int ShowCmd,
                     const QString& Directory, const QString& Parametri)
{
    const int codice = qrv::shellExecute(Operazione, FileName, Parametri, Directory);
    // Only answers above 32 count as success; 32 itself is a failure, shown as "Errore: 32" since
    // the table has no row for it.
    if (codice > 32)
        return true;
    if (ShowError) {
        const bool stampa = Operazione.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0;
        ViewMessaggio({stampa ? QStringLiteral("Impossibile stampare il file") : QStringLiteral("Impossibile aprire il file"),
                       QStringLiteral("Messaggio: ") + TestoErroreShell(codice, FileName, Operazione),
                       QStringLiteral("Nome file: ") + FileName, QStringLiteral("Parametri: ") + Parametri,
                       QStringLiteral("Directory: ") + Directory, QStringLiteral("Operazione: ") + Operazione},
                      QString(), mtError, true);
    }
    return false;
}

bool RunShellOpen(const QString& FileName, const QString& Parametri, const QString& Directory)
{
    return RunShellExecute(FileName, true, QStringLiteral("open"), SW_SHOWNORMAL, Directory, Parametri);
}

bool RunShellPrint(const QString& FileName)
{
    return RunShellExecute(FileName, true, QStringLiteral("print"), SW_SHOWNORMAL, QString(), QString());
}

bool RunShellOpenCmd(const QString& FileName, int ShowCmd)
{
    return RunShellExecute(FileName, true, QStringLiteral("open"), ShowCmd, QString(), QString());
}

// Resolves the program to a file, checks that file, then starts it without waiting; every path but
// a successful start falls through to the message, with codice telling the reason.
bool RunPrg(const QString& Programma, const QString& Parametri, int ShowCmd)
{
    // The command line as the message shows it: the program, a blank, the parameters.
    const QString riga = Programma + ' ' + Parametri;
    // Stays 0 when all checks pass but the start itself fails, which selects the first row of the
    // table below.
    int codice = 0;
    QString eseguibile = Programma;
    // Only a bare name is searched in the system's PATH; a name with a slash is taken as it is,
    // relative to the current directory when not absolute. A failed search leaves eseguibile
    // empty.
    if (!QFileInfo(eseguibile).isAbsolute() && !eseguibile.contains('/'))
        eseguibile = QStandardPaths::findExecutable(Programma);
    const QFileInfo fi(eseguibile);
    // For a missing "/opt/x/prog" the code is 2 if /opt/x exists and 3 if it doesn't. An empty
    // name, from a failed search, is always 2, as there is no folder to blame.
    if (eseguibile.isEmpty() || !fi.exists())
        codice = fi.dir().exists() || eseguibile.isEmpty() ? 2 : 3;
    else if (!fi.isFile() || !fi.isExecutable())
        codice = 11;
    else if (qrv::startProgram(fi.absoluteFilePath(), qrv::splitCommandLine(Parametri)))
        return true;
    struct Voce { int codice; const char* testo; };
    static const Voce tabella[] = {
        {0, "Il sistema non ha avviato il programma"}, {2, "Programma non trovato"}, {3, "Directory non trovata"},
        {11, "Il file non è un programma eseguibile"}};
    // Default text for a code without a row; a new code set above shows up as a number until it
    // gets one.
    QString testo = QStringLiteral("Error code: ") + QString::number(codice);
    for (const Voce& v : tabella)
        if (v.codice == codice)
            testo = QString::fromUtf8(v.testo);
    ViewMessaggio({QStringLiteral("Impossibile avviare il programma"), QStringLiteral("File: ") + riga, testo}, QString(),
                  mtInformation);
    return false;
}

// Unlike RunPrg it does no PATH search: Exe must lead to an existing file by itself. The checks
// form one chain, so errore holds the first reason found and stays empty only after a successful
// start.
bool EseguiEAttendi(const QString& Exe, const QString& Parametri, int TimeoutMs, int ShowWindow)
{
    const QFileInfo fi(Exe);
    qint64 pid = 0;
    QString errore;
    if (!fi.exists())
        errore = QStringLiteral("Programma non trovato");
    else if (!fi.isFile() || !fi.isExecutable())
        errore = QStringLiteral("Il file non è un programma eseguibile");
    else if (!qrv::startProgram(fi.absoluteFilePath(), qrv::splitCommandLine(Parametri), fi.absolutePath(), &pid))
        errore = QStringLiteral("Il sistema non ha avviato il programma");
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + Exe,
                       QStringLiteral("Errore: ") + errore},
                      QString(), mtError);
        return false;
    }
    // Without a usable pid there is nothing to wait on, so the start alone counts as success.
    if (pid <= 0 || qrv::waitProcessEnd(pid, TimeoutMs))
        return true;
    ViewMessaggio({QStringLiteral("Impossibile creare il processo"), QStringLiteral("Applicazione: ") + Exe,
                   QStringLiteral("Errore: WAIT_TIMEOUT")},
                  QString(), mtError);
    return false;
}

namespace {

// The processes of that name, with the whole path compared when the name has a folder.
QList<qrv::ProcessInfo> processiDi(const QString& ExeName)
{
    // The search by name gives the candidates; the folder, if any, then narrows them.
    QList<qrv::ProcessInfo> out = qrv::runningProcessesNamed(ExeName);
    if (ExeName.contains(QLatin1Char('/'))) {
        const QString cercato = QFileInfo(ExeName).absoluteFilePath();
        // An entry is dropped only if it matches neither form. With "/opt/a/prog",
        // "/opt/a/Prog.exe" stays and "/opt/b/prog" goes.
        out.removeIf([&](const qrv::ProcessInfo& p) {
            return p.path.compare(cercato, Qt::CaseInsensitive) != 0 &&
                   p.path.compare(cercato + QLatin1String(".exe"), Qt::CaseInsensitive) != 0;
        });
    }
    return out;
}

} // namespace

bool ProgrammaInEsecuzione(const QString& ExeName)
{
    return !processiDi(ExeName).isEmpty();
}

int GetNumeroProcessi(const QString& ExeName)
{
    // Only the file name is passed on, so a folder in ExeName doesn't narrow the count as it does
    // in ProgrammaInEsecuzione.
    return qrv::countProcesses(QFileInfo(ExeName).fileName(), qrv::currentUserName());
}

bool TerminaProcessoId(qint64 ProcessId, int AttesaMs)
{
    return qrv::terminateProcess(ProcessId, AttesaMs);
}

// Works on the file name alone: processes of the current user with that name match whatever folder
// they run from. They are ended one after the other, each call with its own AttesaMs.
bool TerminaProgramma(const QString& ExeName, int AttesaMs)
{
    const QString me = qrv::currentUserName();
    // The call stands to the left of && in the loop, so one failure doesn't short-circuit the
    // remaining processes; a single false still makes the result false. An empty list leaves it
    // true.
    bool ok = true;
    for (const qrv::ProcessInfo& p : qrv::runningProcessesNamed(QFileInfo(ExeName).fileName()))
        if (p.owner == me && p.pid != QCoreApplication::applicationPid())
            ok = TerminaProcessoId(p.pid, AttesaMs) && ok;
    return ok;
}

// The first part of the split line is the program, the rest its arguments. A result of 0 covers an
// exit code of 0, a start without waiting and a failure already shown, so callers can't tell these
// apart from the value.
int EseguiProgramma(const QString& CommandLine, int ShowWindow, bool Attendi)
{
    const QStringList parti = qrv::splitCommandLine(CommandLine);
    QString errore;
    int uscita = 0;
    // Tested first because first() must not be called on an empty list.
    if (parti.isEmpty()) {
        errore = QStringLiteral("Riga di comando vuota");
    } else if (Attendi) {
        uscita = qrv::runProgramAndWait(parti.first(), parti.mid(1), &errore);
        // -1 means failure only together with an error text; a program that really exits with -1
        // has its code returned. In the other cases the text is cleared, so that the test below
        // doesn't report a program that ran.
        if (uscita == -1 && !errore.isEmpty())
            uscita = 0;
        else
            errore.clear();
    } else if (!qrv::startProgram(parti.first(), parti.mid(1))) {
        errore = QStringLiteral("Impossibile avviare il processo");
    }
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + CommandLine,
                       QStringLiteral("Errore: ") + errore},
                      QString(), mtError);
        return 0;
    }
    return uscita;
}

namespace {
// Invalid until the first StartCronometro; each further start overwrites it, so there is one
// stopwatch for the whole program.
QDateTime inizioCronometro;
// True while this unit has an override cursor in place; it keeps Qt's cursor stack at one entry
// from here.
bool cursoreSalvato = false;
} // namespace

void StartCronometro()
{
    inizioCronometro = QDateTime::currentDateTime();
}

void GetTempoCronometro(QString& Testo)
{
    // Without a start the time is 0 and the text "00:00.000".
    const qint64 ms = inizioCronometro.isValid() ? inizioCronometro.msecsTo(QDateTime::currentDateTime()) : 0;
    // 3725042 ms are 62 minutes, 5 seconds and 42 ms: the minutes wrap to 2 and the text is
    // "02:05.042".
    const qint64 minuti = (ms / 60000) % 60;
    Testo = QStringLiteral("%1:%2.%3")
                .arg(minuti, 2, 10, QChar('0'))
                .arg((ms / 1000) % 60, 2, 10, QChar('0'))
                .arg(ms % 1000, 3, 10, QChar('0'));
}

void SetCursoreSchermo(Qt::CursorShape Cursore)
{
    // A second call changes nothing, not even the shape. Override cursors also need a GUI
    // application, so in a console run the call does nothing and the flag stays false.
    if (cursoreSalvato || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Cursore));
    cursoreSalvato = true;
}

void RipristinaCursoreSchermo()
{
    // One call undoes any number of nested sets; further calls find the flag down and leave alone
    // override cursors pushed elsewhere.
    if (!cursoreSalvato)
        return;
    QGuiApplication::restoreOverrideCursor();
    cursoreSalvato = false;
}

void CatturaSchermo(QPixmap* Bitmap)
{
    if (!Bitmap)
        return;
    // Takes the primary screen; without one Bitmap becomes a null pixmap, so its former content is
    // replaced in both cases.
    QScreen* schermo = QGuiApplication::primaryScreen();
    *Bitmap = schermo ? schermo->grabWindow(0) : QPixmap();
}

// System colours have the top bit set and come back as negative ints, so callers must test for
// exactly -1, not for below zero.
int StrToColore(const QString& Testo)
{
    const QString t = Testo.trimmed();
    if (t.isEmpty())
        return -1;
    if (t.startsWith('$')) {
        bool ok = false;
        // Read as unsigned so that eight digits fit: "$0000FF" gives 255, a pure red, and
        // "$80000005" gives the same value as clWindow. A lone "$", a wrong digit or a number too
        // big for 32 bits gives -1.
        const uint v = t.mid(1).toUInt(&ok, 16);
        return ok ? int(v) : -1;
    }
    struct Voce { const char* nome; int valore; };
    // Plain values have red in the lowest byte, hence clRed is 0x0000FF and clBlue 0xFF0000. The
    // int() around the system colours is required, since brace initialisation refuses an unsigned
    // constant beyond the int range. Their index is written out, not taken from the row's
    // position: 25 has no row.
    static const Voce colori[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
        {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080}, {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
        // The desktop's own colours: a mark bit and the colour's index, read
        // from the palette when drawn (ColoreBGR).
        {"clScrollBar", int(kColoreSistema | 0)}, {"clBackground", int(kColoreSistema | 1)},
        {"clActiveCaption", int(kColoreSistema | 2)}, {"clInactiveCaption", int(kColoreSistema | 3)},
        {"clMenu", int(kColoreSistema | 4)}, {"clWindow", int(kColoreSistema | 5)},
        {"clWindowFrame", int(kColoreSistema | 6)}, {"clMenuText", int(kColoreSistema | 7)},
        {"clWindowText", int(kColoreSistema | 8)}, {"clCaptionText", int(kColoreSistema | 9)},
        {"clActiveBorder", int(kColoreSistema | 10)}, {"clInactiveBorder", int(kColoreSistema | 11)},
        {"clAppWorkSpace", int(kColoreSistema | 12)}, {"clHighlight", int(kColoreSistema | 13)},
        {"clHighlightText", int(kColoreSistema | 14)}, {"clBtnFace", int(kColoreSistema | 15)},
        {"clBtnShadow", int(kColoreSistema | 16)}, {"clGrayText", int(kColoreSistema | 17)},
        {"clBtnText", int(kColoreSistema | 18)}, {"clInactiveCaptionText", int(kColoreSistema | 19)},
        {"clBtnHighlight", int(kColoreSistema | 20)}, {"cl3DDkShadow", int(kColoreSistema | 21)},
        {"cl3DLight", int(kColoreSistema | 22)}, {"clInfoText", int(kColoreSistema | 23)},
        {"clInfoBk", int(kColoreSistema | 24)}, {"clHotLight", int(kColoreSistema | 26)},
        {"clGradientActiveCaption", int(kColoreSistema | 27)}, {"clGradientInactiveCaption", int(kColoreSistema | 28)},
        {"clMenuHighlight", int(kColoreSistema | 29)}, {"clMenuBar", int(kColoreSistema | 30)},
    };
    for (const Voce& c : colori)
        if (t.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return c.valore;
    return -1;
}
