// The out-of-range errors of Array and Dictionary reads. Their texts print the whole
// container; they are composed on the first read from a copy taken at the raise.
#pragma once

#include <string>

#include "values/quen_exception.h"

namespace Ivra {

class cQuenVarArray;
class cQuenVarDictionary;
class cQuenArrayElements;
class cQuenDictionaryEntries;

// "Bad index N specified on Array (...)", `elements` being the Array's value.
exQuenOutOfBounds quen_array_index_error(const cQuenContext& context, const cQuenVarArray& array,
                                         const cQuenArrayElements& elements, long long index);
// "Bad key K specified on Dictionary: (...)", `entries` being the Dictionary's value.
exQuenOutOfBounds quen_dictionary_key_error(const cQuenContext& context, const cQuenDictionaryEntries& entries,
                                            std::string key_text);

}  // namespace Ivra
