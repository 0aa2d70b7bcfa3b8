# The colour tags that a video's container holds, apart from those in its
# H.264 stream: MP4's colr box (nclx) or Matroska's Colour element, as
# "primaries=N transfer=N matrix=N range=tv|pc" (the numbers of ITU-T H.273),
# or "none". Usage: perl container_colour.pl < VIDEO
use strict;
use warnings;

binmode STDIN;
my $data = do { local $/; <STDIN> };
if ($data =~ /colrnclx(.{2})(.{2})(.{2})(.)/s) {
    printf "primaries=%d transfer=%d matrix=%d range=%s\n", unpack('n', $1), unpack('n', $2),
        unpack('n', $3), (ord($4) & 0x80) ? 'pc' : 'tv';
    exit;
}
# Matroska writes its track headers, the Colour element among them, first.
my $head = substr($data, 0, 8192);
if ($head =~ /\x55\xB0/) {
    my %value;
    # Each child: a two-byte id, the size byte 0x81 (one byte follows), the value.
    for my $id (0xB1, 0xB9, 0xBA, 0xBB) {
        $value{$id} = ord($1) if $head =~ /\x55\Q${\chr $id}\E\x81(.)/s;
    }
    my $range = $value{0xB9} // 0;
    printf "primaries=%d transfer=%d matrix=%d range=%s\n", $value{0xBB} // 2, $value{0xBA} // 2,
        $value{0xB1} // 2, $range == 1 ? 'tv' : $range == 2 ? 'pc' : 'unknown';
    exit;
}
print "none\n";
