#pragma once

#include "printing/BandedLayout.h"

// Banded prints whose pages are ruled to their end: the detail band of such a layout
// says "fillPages", and the report prints empty ruled rows after the data until the
// last page is full (an empty report prints one page of them).

// The detail rows a page of the layout holds: the number the detail band states, else
// trunc((page height - top and bottom margins - page header) / detail height) - 1, the
// last slot left free for the band printed under the rows; a layout without a page
// footer uses the full number. The title stands in for a layout without page header.
// At least 1.
int ReportRowsPerPage(const BandedLayout &layout);
