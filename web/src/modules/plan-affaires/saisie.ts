// What a typed field becomes before the plan is saved: amounts are never negative, rates and
// durations stay within their bounds; an empty or unreadable field counts 0 (or the bound).

export function montantTape(valeur: number): number {
  return Number.isFinite(valeur) ? Math.max(0, Math.round(valeur)) : 0;
}

export function nombreBorne(valeur: number, minimum: number, maximum: number): number {
  const n = Number.isFinite(valeur) ? valeur : 0;
  return Math.min(maximum, Math.max(minimum, n));
}
