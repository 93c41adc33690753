# An installed program finds both printer modules from where it lies:
#   modules_found PROGRAM SCRATCH-DIR
# The PDF port must be ready; the spooler port must load and answer for itself
# (no spooler listens at the scratch socket), not be missing.
modules_found() {
    local program=$1 scratch=$2 said
    mkdir -p "$scratch/forms"
    said=$(env HEARTHRECKONER_PRINTER="pdf:$scratch/forms" "$program" --check-printer 2>&1)
    [ "$said" = "printer: PDF files in $scratch/forms (ready)" ] || fail "${program}: the PDF port: $said"
    said=$(env -u LPDEST -u PRINTER CUPS_SERVER="$scratch/no-spooler.sock" HEARTHRECKONER_PRINTER=cups:office \
        "$program" --check-printer 2>&1 >/dev/null)
    [ "$said" = "hearthreckoner: printer cups:office: spooler not reachable at $scratch/no-spooler.sock" ] ||
        fail "${program}: the spooler port: $said"
}
