#pragma once
// Rich-text documents (FAQs and readmes are often saved as RTF) shown in a rich-text view
// that speaks HTML. The converter covers what such documents use: groups, paragraphs and
// line breaks, bold, italic, underline, font size, colour from the colour table, Unicode
// escapes with their fallback characters, hex escapes in Windows-1252, and skips the
// destinations that carry no visible text (font table, style sheet, document info, pictures,
// "\*" destinations).
#include <string>
#include <string_view>

namespace media {

// True when the bytes begin with "{\rtf" (after an optional UTF-8 byte order mark).
bool looksLikeRtf(std::string_view bytes);

// HTML for the document's visible text. The result is one <div> whose white space is kept
// (white-space: pre-wrap); each run of text whose look differs from the plain text sits in a
// <span style="..."> naming only what differs: font-weight:bold, font-style:italic,
// text-decoration:underline, font-size:Npt, color:#rrggbb. \par and \line give <br>.
// Text is UTF-8 and HTML-escaped. Malformed input never fails: unknown control words are
// dropped, unbalanced braces are tolerated. The work is bounded: groups nested deeper than
// 512 count as part of their 512th ancestor, and the HTML stops at 32 MB.
std::string rtfToHtml(std::string_view rtf);

}  // namespace media
