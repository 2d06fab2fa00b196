#pragma once
// The product's event hook: the one routine through which the framework asks
// the product to act.

#include <QString>

#include "framework/events.h"

// Answers every application event with 0; fills the product's identity at
// event 1, the property tables' list columns at event 5 and its taxpayer
// selection at event 10, and renumbers the elements of section RX after its
// table was restructured (event 153).
std::int32_t HandleEventPrg(std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam, THandleEventParams& Params);

// Installs the service slots of every layer above the framework (called once,
// before StartApplication).
void InstallaServizi();

// Folders and definition indexes of earlier editions, set at event 10 and
// read by the sections that look into earlier editions' tables.
extern QString CartellaDati2005, CartellaDati2006, CartellaDati2007;
extern QString FileInf2003, FileInf2004, FileInf2005, FileInf2006, FileInf2007, FileInf2009, FileInf2010, FileInf2011,
    FileInf2012, FileInf2013, FileInf2014, FileInf2015, FileInf2016, FileInf2017, FileInf2018, FileInf2019, FileInf2020,
    FileInf2021, FileInf2022, FileInf2023, FileInf2024;
