#!/bin/sh
# Makes the channel file containers of this folder with tools we did not
# write: openssl for DES-ECB without padding over the complete 8-byte blocks,
# the last 1 to 7 bytes appended as they are, and md5sum of that body,
# upper-cased, in front. Run it here; it rewrites every *.chn.
set -eu

# container PLAIN KEYHEX OUT
container() {
    n=$(wc -c < "$1")
    whole=$((n / 8 * 8))
    head -c "$whole" "$1" |
        openssl enc -des-ecb -provider legacy -provider default -nopad -K "$2" > body.tmp
    tail -c "$((n - whole))" "$1" >> body.tmp
    md5sum body.tmp | cut -c1-32 | tr 'abcdef' 'ABCDEF' | tr -d '\n' > "$3"
    cat body.tmp >> "$3"
    rm -f body.tmp
}

# Key texts and the key bytes they give: the first 8 characters, "?" (3F)
# filling up, the low byte of each character's 16-bit code.
default=4D78717654523338 # "MxqvTR38FORMAT"
abc=6162633F3F3F3F3F     # "abc"
chinese=C6A561623F3F3F3F # "密钥ab": U+5BC6, U+94A5, a, b
weak=0101010101010101    # eight characters of code 1: a weak DES key

container basic.xml "$default" basic.chn
container basic.xml "$abc" basic-abc.chn
container basic.xml "$chinese" basic-chinese.chn
container basic.xml "$weak" basic-weak.chn
container block16.txt "$default" block16.chn
container short7.txt "$default" short7.chn
container short13.txt "$default" short13.chn
