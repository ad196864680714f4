#pragma once

class QScrollArea;

// A page that scrolls up and down: a scroll area whose content (a column of cards, a form) is as wide as the area
// and as tall as it needs to be. Qt sizes such content to at least its minimum height, which a column of wrapping
// texts measures at its least width, where every text wraps most: at any wider width the page then ends in a stretch
// of nothing, up to a screen of it, below its last card. Every page of the program is made through here.
namespace scrollpage {

// Makes `area` size its content (what it holds now and whatever it is given later) to the area's width, and, when
// the content's height follows its width, to the height it needs at that width; other content keeps its own rule.
void setUp(QScrollArea& area);

} // namespace scrollpage
