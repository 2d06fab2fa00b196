#pragma once
// Evaluation of an arithmetic expression in infix notation: + - * /, brackets,
// a leading sign, real constants with an optional exponent and the functions
// ABS, ARCTAN, COS, EXP, LN, PI, SIN, SQR, SQRT. Every operation is guarded
// against overflow beyond 10^37; underflow gives 0 silently. Brackets, those
// of function arguments included, nest at most 100 deep: a deeper one stops
// evaluation at its position ("expressions nested too deeply"). An error is
// told only by the position at which evaluation stopped.

#include <QString>

// Evaluates `espressione`. `posizioneErrore` is 0 when the whole text was a
// valid expression, otherwise the 1-based position at which evaluation stopped
// (the length plus 1 when the text ended too early). After an error `valore`
// holds what had been combined before the operand in which the error occurred.
// With `virgolaDecimale` a comma inside a number is its decimal separator, as
// the calculator reads the numbers it is given in the Italian format.
void EvaluateExpression(const QString& espressione, double& valore, int& posizioneErrore,
                        bool virgolaDecimale = false);
// The same with an 8-bit error position: a position beyond 255 reads 255, so
// an error never reads as 0 (no error).
void EvaluateExpression(const QString& espressione, double& valore, quint8& posizioneErrore,
                        bool virgolaDecimale = false);

// The text of the last error: "Error:  " and the error's text and ".".
// "Text after a complete expression" is not kept.
QString UltimoErroreEspressione();
