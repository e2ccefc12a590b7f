// The toast element; present only while a message is shown.
export function ZoneToast({ texte }: { texte: string | null }) {
  if (texte === null) return null;
  return (
    <div class="toast" role="status">
      {'✓ ' + texte}
    </div>
  );
}
