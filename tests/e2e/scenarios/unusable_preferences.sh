# The program starts whatever its preferences file is: a FIFO (which would
# block a reader for ever), a link to /dev/zero (which never ends) or a binary
# property list of 100,000 nested arrays or sets (deeper than any walk of it
# could go).
preferences=$XDG_CONFIG_HOME/com.tarvio.KRAXDarorEditor.plist

# A binary property list whose every array (marker 0xA_, or a set: 0xC_)
# holds the next one.
nested_containers()
{
    perl -e '
        my $marker = $ARGV[1];
        my $depth = 100000;
        my $body = "bplist00";
        my @offsets;
        for my $index (0 .. $depth - 1) {
            push @offsets, length $body;
            $body .= $index + 1 < $depth ? pack("CN", $marker | 1, $index + 1) : pack("C", $marker);
        }
        my $table = length $body;
        $body .= pack("N", $_) for @offsets;
        $body .= pack("x6CC", 4, 4) . pack("Q>Q>Q>", $depth, 0, $table);
        open my $out, ">:raw", $ARGV[0] or die;
        print $out $body;
    ' "$1" "$2"
}

for kind in fifo zero nested-arrays nested-sets; do
    rm -f "$preferences"
    case $kind in
        fifo) mkfifo "$preferences" ;;
        zero) ln -s /dev/zero "$preferences" ;;
        nested-arrays) nested_containers "$preferences" 160 ;;
        nested-sets) nested_containers "$preferences" 192 ;;
    esac
    e2e_log "preferences file: $kind"
    e2e_start_app
    e2e_wait_for_window 'Locate KRAX' >/dev/null
    e2e_screenshot "started-$kind"
    e2e_quit_app
done
